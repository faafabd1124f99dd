#include "machines/desktop/x_connection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "machines/desktop/desktop_endings.h"

namespace korval {

namespace {

Display* carriedOn = nullptr;
std::optional<int> failure;
struct sigaction formerBrokenPipe {};

// Xlib calls this once a connection has failed, then the connection's exit handler.
int sayFailure(Display* display) {
    if (!failure) {
        // Xlib tells an allocation of its own that failed as it tells a connection that broke.
        if (errno == ENOMEM) {
            std::fputs("korval: out of memory\n", stderr);
            failure = outOfMemoryStatus;
        } else {
            std::fprintf(stderr, "korval: the display %s was lost: its X server is gone\n", DisplayString(display));
            failure = displayLostStatus;
        }
    }
    if (display != carriedOn) std::exit(*failure);
    return 0;
}

// In place of Xlib's exit: the failed connection answers nothing from here on, and the machine
// ends the program at its next look at its events.
void carryOn(Display* /*display*/, void* /*data*/) {}

}  // namespace

void watchXConnections() {
    failure.reset();
    XSetIOErrorHandler(sayFailure);
    // A write to a server that is gone would end the process silently with SIGPIPE; ignored, the
    // write fails and Xlib calls the handler.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &formerBrokenPipe);
}

bool carryOnAfterFailureOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    carriedOn = info.info.x11.display;
    XSetIOErrorExitHandler(carriedOn, carryOn, nullptr);
    return true;
}

void stopWatchingXConnections() {
    sigaction(SIGPIPE, &formerBrokenPipe, nullptr);
    XSetIOErrorHandler(nullptr);
    carriedOn = nullptr;
}

std::optional<int> xConnectionFailure() { return failure; }

}  // namespace korval

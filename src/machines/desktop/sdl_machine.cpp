#include "machines/desktop/sdl_machine.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "machines/command_line.h"
#include "machines/desktop/desktop_endings.h"
#include "machines/desktop/local_clock.h"
#include "machines/desktop/x_connection.h"

namespace korval {

namespace {
constexpr double millisecondsPerSecond = 1000.0;
}  // namespace

SdlSession::SdlSession() { SDL_Init(SDL_INIT_EVENTS); }
// After a lost display SDL's video stays as it is (sdl_display.cpp), and SDL_Quit would close it.
SdlSession::~SdlSession() {
    if (!xConnectionFailure()) SDL_Quit();
}

// Without a window the program only says why and ends: no sound device is opened for it, so
// that no line of the sound system's comes before the desktop's own.
SdlMachine::SdlMachine(const DesktopOptions& options)
    : options_(options), window_(options.phosphor, options.fullScreen), speaker_(options.mute || !window_.isOpen()) {}

bool SdlMachine::offersGraphics(DisplayMode mode) const { return window_.isOpen() && options_.graphics == mode; }

MachineTiming SdlMachine::timing() const {
    MachineTiming timing;
    timing.refreshSeconds = window_.refreshSeconds();
    return timing;
}

double SdlMachine::steadySeconds() { return korval::steadySeconds(); }

double SdlMachine::secondsSinceMidnight() { return localSecondsSinceMidnight(); }

void SdlMachine::takeEvents(MachineEvents& pc) {
    // One time serves for the whole batch.
    const double now = steadySeconds();
    // Looking first puts the pads' events into the queue that the loop below empties.
    gamepads_.look();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        keyboard_.handle(event, now, pc);
        gamepads_.handle(event, now, pc);
        handle(event, pc);
    }
    // Neither a caught signal nor a lost display has to arrive as an SDL event, so both are
    // checked after each batch.
    if (stopSignals_.caught() || window_.lossStatus()) pc.quitRequested();
}

void SdlMachine::handle(const SDL_Event& event, MachineEvents& pc) {
    switch (event.type) {
        case SDL_QUIT:
            pc.quitRequested();
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0 && switchesFullScreen(event.key.keysym.sym, event.key.keysym.mod)) {
                window_.switchFullScreen();
            }
            break;
        case SDL_WINDOWEVENT:
            window_.handle(event.window);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pc.keysLost();
            break;
        default:
            break;
    }
}

void SdlMachine::waitUntil(double deadline, WaitKind /*kind*/) {
    // The pads make no event that wakes the wait: it stops to look at them.
    while (gamepads_.plugged() && steadySeconds() + SdlGamepads::lookSeconds < deadline) {
        if (waitForEvent(steadySeconds() + SdlGamepads::lookSeconds) || gamepads_.look()) return;
    }
    waitForEvent(deadline);
}

bool SdlMachine::waitForEvent(double deadline) {
    const double remaining = deadline - steadySeconds();
    if (remaining <= 0) return false;
    const auto wholeMilliseconds = static_cast<int>(remaining * millisecondsPerSecond);
    // The null event leaves what arrived in the queue for takeEvents(). Of 16.7 ms, 16 are waited
    // here and the rest is slept, during which an event does not end the wait.
    if (wholeMilliseconds > 0 && SDL_WaitEventTimeout(nullptr, wholeMilliseconds) != 0) return true;
    // The fraction of a millisecond that SDL's wait cannot time.
    const double rest = deadline - steadySeconds();
    if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
    return false;
}

void SdlMachine::ended(int /*status*/, const ScreenPicture& picture) {
    window_.close();
    if (!window_.whyNotOpened().empty()) {
        std::cerr << "korval: no window could be opened: " << window_.whyNotOpened() << '\n';
    }
    if (!picture.textMode || picture.cells == nullptr) return;
    std::string text;
    for (const auto& row : *picture.cells) {
        std::string line(row.begin(), row.end());
        std::replace(line.begin(), line.end(), '\0', ' ');
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty()) text += line + '\n';
    }
    textLost_ = !writeOut("korval", "the text screen", text, std::cout, std::cerr);
}

int SdlMachine::exitStatus(int programStatus) const {
    if (const std::optional<int> loss = window_.lossStatus()) return *loss;
    if (!window_.whyNotOpened().empty()) return noWindowStatus;
    if (textLost_) return unwritableAnswerStatus;
    return programStatus;
}

}  // namespace korval

// The page's program: Korval again and again, each run started by a key or a click after the last.

#include <emscripten/emscripten.h>

#include "app/run_program.h"
#include "machines/browser/web_platform.h"

namespace {

korval::WebPlatform& thePlatform() {
    static korval::WebPlatform platform;
    return platform;
}

}  // namespace

// The page's events, which arrive while the program waits in a poll.
extern "C" {

EMSCRIPTEN_KEEPALIVE int korval_web_key_down(const char* browserKey, int physicalKey, int browserRepeat) {
    return static_cast<int>(thePlatform().keyDown(browserKey, physicalKey, browserRepeat != 0));
}

EMSCRIPTEN_KEEPALIVE void korval_web_key_up(int physicalKey) { thePlatform().keyUp(physicalKey); }

EMSCRIPTEN_KEEPALIVE void korval_web_keys_lost() { thePlatform().keysLost(); }

EMSCRIPTEN_KEEPALIVE void korval_web_clicked() { thePlatform().clicked(); }
}

int main() {
    korval::WebPlatform& platform = thePlatform();
    for (;;) {
        korval::runProgram(platform);
        platform.awaitRestart();
    }
}

// The page's program: one run of Korval. Its end is carried out where it is decided, and a key or a
// click then starts the next run in a fresh instance of the module (BrowserMachine::ended).

#include <emscripten/emscripten.h>

#include "app/run_program.h"
#include "machines/browser/browser_machine.h"
#include "machines/browser/page.h"
#include "platform/pc.h"

namespace {

korval::BrowserMachine& theMachine() {
    static korval::BrowserMachine machine;
    return machine;
}

}  // namespace

// The page's events, which arrive while the program waits.
extern "C" {

EMSCRIPTEN_KEEPALIVE int korval_web_key_down(const char* browserKey, int physicalKey, int browserRepeat) {
    return static_cast<int>(theMachine().keyDown(browserKey, physicalKey, browserRepeat != 0));
}

EMSCRIPTEN_KEEPALIVE void korval_web_key_up(int physicalKey) { theMachine().keyUp(physicalKey); }

EMSCRIPTEN_KEEPALIVE void korval_web_keys_lost() { theMachine().keysLost(); }

EMSCRIPTEN_KEEPALIVE void korval_web_clicked() { theMachine().clicked(); }

EMSCRIPTEN_KEEPALIVE void korval_web_hold() { theMachine().hold(); }

EMSCRIPTEN_KEEPALIVE void korval_web_quit() { theMachine().quit(); }

// A pad's index comes as the page has it, whatever number that is: the machine tells a pad's.
EMSCRIPTEN_KEEPALIVE int korval_web_pad_look(double pad, double changedMilliseconds) {
    return theMachine().padLook(pad, changedMilliseconds) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int korval_web_pad_button(double pad, int number, int pressed) {
    return static_cast<int>(theMachine().padButton(pad, number, pressed != 0));
}

EMSCRIPTEN_KEEPALIVE int korval_web_pad_stick(double pad, double x, double y) {
    return static_cast<int>(theMachine().padStick(pad, x, y));
}

EMSCRIPTEN_KEEPALIVE void korval_web_pad_gone(double pad) { theMachine().padGone(pad); }
}

int main() {
    korval::BrowserMachine& machine = theMachine();
    korval_web_program_started();
    korval::Pc pc(machine);
    return korval::runProgram(pc);
}

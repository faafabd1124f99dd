// The page's program: one run of Korval, on record. Its end is carried out where it is decided, and a key or a
// click then starts the next run in a fresh instance of the module (BrowserMachine::ended).

#include <emscripten/emscripten.h>

#include <string>

#include "machines/browser/browser_machine.h"
#include "machines/browser/browser_record.h"
#include "machines/browser/page.h"
#include "record/game_record.h"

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

// The record of the run so far, as text and as a link; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* korval_web_record_text() {
    static std::string text;
    text = korval::pageRecordText();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* korval_web_record_link() {
    static std::string link;
    link = korval::pageRecordLink();
    return link.c_str();
}

// The longest record the page hands over: of a longer file, this and a byte more, to be refused.
EMSCRIPTEN_KEEPALIVE int korval_web_longest_record() { return static_cast<int>(korval::longestRecordBytes); }

EMSCRIPTEN_KEEPALIVE void korval_web_replay_asked() { theMachine().startOver(); }
}

int main() {
    korval::BrowserMachine& machine = theMachine();
    korval_web_program_started();
    return korval::runOnPage(machine);
}

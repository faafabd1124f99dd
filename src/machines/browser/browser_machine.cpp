#include "machines/browser/browser_machine.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "machines/browser/page.h"
#include "platform/key_names.h"
#include "platform/pc_keys.h"

namespace korval {

namespace {
constexpr double millisecondsPerSecond = 1000.0;
constexpr double forever = -1;
constexpr double frameSeconds = 1.0 / 60;
// The browser's timers wait no shorter than this once they follow one another.
constexpr double shortestTimerSeconds = 0.004;
// Work longer than a frame makes the page stutter: then the page gets its turn.
constexpr double workSliceSeconds = 0.016;

// F2 to F10 mean nothing to the game (it only beeps at them), and the browser's own (reload,
// find, menus) are what a player expects of them.
bool isLeftToTheBrowser(const std::string& key) {
    if (key.size() != 2 || key[0] != '\0') return false;
    const int code = static_cast<unsigned char>(key[1]);
    return code > scanCode::f1 && code <= scanCode::f10;
}
}  // namespace

BrowserMachine::BrowserMachine() : graphics_(static_cast<DisplayMode>(korval_web_open_page())) {}

MachineTiming BrowserMachine::timing() const {
    MachineTiming timing;
    timing.refreshSeconds = frameSeconds;
    timing.shortestWaitSeconds = shortestTimerSeconds;
    timing.longestWorkSeconds = workSliceSeconds;
    return timing;
}

double BrowserMachine::steadySeconds() { return emscripten_get_now() / millisecondsPerSecond; }

double BrowserMachine::secondsSinceMidnight() { return korval_web_seconds_since_midnight(); }

KeyHandling BrowserMachine::keyDown(std::string_view browserKey, int physicalKey, bool browserRepeat) {
    const auto key = keyForBrowserKey(browserKey);
    if (!key || isLeftToTheBrowser(*key)) return KeyHandling::none;
    if (browserRepeat) return KeyHandling::typed;
    events_.push_back({KeyEvent::Kind::press, physicalKey, *key, steadySeconds()});
    restartAsked_ = true;
    return KeyHandling::typed;
}

void BrowserMachine::keyUp(int physicalKey) { events_.push_back({KeyEvent::Kind::release, physicalKey, {}, 0}); }

void BrowserMachine::keysLost() { events_.push_back({KeyEvent::Kind::lost, 0, {}, 0}); }

void BrowserMachine::takeEvents(MachineEvents& pc) {
    for (const KeyEvent& event : events_) {
        switch (event.kind) {
            case KeyEvent::Kind::press: pc.keyPressed(event.physicalKey, event.key, event.at); break;
            case KeyEvent::Kind::release: pc.keyReleased(event.physicalKey); break;
            case KeyEvent::Kind::lost: pc.keysLost(); break;
        }
    }
    events_.clear();
}

void BrowserMachine::waitUntil(double deadline, WaitKind kind) {
    const double seconds = std::max(0.0, deadline - steadySeconds());
    korval_web_sleep(seconds * millisecondsPerSecond, kind == WaitKind::idle ? 1 : 0);
}

void BrowserMachine::show(const ScreenPicture& picture) {
    const int mode = picture.textMode ? static_cast<int>(DisplayMode::text) : static_cast<int>(graphics_);
    korval_web_present(picture.lit, picture.width, picture.height, mode, picture.cells->front().data(), textRows,
                       textColumns);
}

void BrowserMachine::sound(const Tone& tone) { korval_web_tone(tone.hz, tone.seconds()); }

void BrowserMachine::silence() { korval_web_silence(); }

void BrowserMachine::ended(int status, const ScreenPicture& picture) {
    show(picture);
    korval_web_program_ended(status);
    awaitRestart();
    korval_web_start_again();
}

void BrowserMachine::awaitRestart() {
    events_.clear();
    restartAsked_ = false;
    while (!restartAsked_) korval_web_sleep(forever, 0);
    events_.clear();
    restartAsked_ = false;
}

}  // namespace korval

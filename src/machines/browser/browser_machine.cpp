/*
 * Joins the PC's polling program to a page that works by events. Calls from the page queue key,
 * pad, quit and hold events in events_, and takeEvents hands them over in order and empties the
 * queue. Time, waiting, pictures and tones go the other way, as calls out of the program. The
 * constructor opens the page, because the graphics chosen there are fixed for the whole run. Two
 * flags steer the end: restartAsked_ lets a key, a pad press or a click end the last screen, and
 * startOver_ both quits the run and skips that screen's wait.
 */
#include "machines/browser/browser_machine.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>

#include "machines/browser/page.h"
#include "platform/gamepad.h"
#include "platform/key_names.h"
#include "platform/monitor.h"
#include "platform/speaker_synth.h"
#include "services/errors.h"

namespace korval {

namespace {
constexpr double millisecondsPerSecond = 1000.0;
constexpr double forever = -1;
constexpr double frameSeconds = 1.0 / 60;
// The browser's timers wait no shorter than this once they follow one another.
constexpr double shortestTimerSeconds = 0.004;
// Work longer than a frame makes the page stutter: then the page gets its turn.
constexpr double workSliceSeconds = 0.016;
// The browser's name for the Pause key, which holds the program and types nothing.
constexpr std::string_view pauseKey = "Pause";

// The page's choices of graphics adapter in the machine, the first the default, beside the
// monitor's phosphors. A machine without graphics is there for its address alone (?screen=none),
// not among the screens the page lists.
struct ScreenChoice {
    const char* name;
    DisplayMode graphics;
    bool listed = true;
};
constexpr std::array screenChoices{
    ScreenChoice{"720x348", DisplayMode::graphics720x348},
    ScreenChoice{"640x200", DisplayMode::graphics640x200},
    ScreenChoice{"none", DisplayMode::text, false},
};

// Whether a key a pad typed moves the cross: the d-pad's keys, which the stick's directions type too.
bool isDirectionKey(const std::string& key) {
    constexpr std::array directions{PadButton::up, PadButton::down, PadButton::left, PadButton::right};
    return std::any_of(directions.begin(), directions.end(),
                       [&](PadButton direction) { return keyForPadButton(direction) == key; });
}

// Each part takes eight bits, so it must lie within 0 to 255: red 1, green 2, blue 3 pack to
// 0x010203.
constexpr int packed(Rgb colour) { return colour.red << 16 | colour.green << 8 | colour.blue; }

// Tells the page of the machine and opens it; the graphics of the screen that its address or the
// player chose.
DisplayMode openPage() {
    // The offers go out before the page opens, since the number it returns is looked up in this
    // same order.
    for (const ScreenChoice& screen : screenChoices) korval_web_offer_screen(screen.name, screen.listed ? 1 : 0);
    for (const Phosphor& phosphor : phosphors)
        korval_web_offer_phosphor(phosphor.name, phosphor.label, packed(phosphor.lit));
    const int chosen = korval_web_open_page(pictureShapeWidth, pictureShapeHeight, packed(textGrey), speakerLoudness);
    // An answer outside the list falls to its nearest end: -1 gives the first screen, 7 the last.
    const auto index = static_cast<std::size_t>(std::clamp(chosen, 0, static_cast<int>(screenChoices.size()) - 1));
    return screenChoices[index].graphics;
}
}  // namespace

BrowserMachine::BrowserMachine() : graphics_(openPage()) {}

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
    if (browserKey == pauseKey) {
        // A held Pause key repeats in the browser; only its first press asks for a hold, yet the
        // repeats are also reported as typed.
        if (!browserRepeat) hold();
        return KeyHandling::typed;
    }
    const auto key = keyForBrowserKey(browserKey);
    if (!key) return KeyHandling::none;
    // Tested after the lookup, so repeats of a key the PC lacks stay with the browser, while those
    // of a known key are swallowed without a new event.
    if (browserRepeat) return KeyHandling::typed;
    events_.keyPressed(physicalKey, *key, steadySeconds());
    restartAsked_ = true;
    return KeyHandling::typed;
}

void BrowserMachine::keyUp(int physicalKey) { events_.keyReleased(physicalKey, steadySeconds()); }

void BrowserMachine::keysLost() {
    // The pads let go first, so that whatever events this adds are queued ahead of the loss.
    pads_.letGo(steadySeconds(), events_);
    events_.keysLost();
}

bool BrowserMachine::padLook(double pad, double changedMilliseconds) {
    return pads_.look(pad, changedMilliseconds / millisecondsPerSecond, steadySeconds());
}

PadHandling BrowserMachine::padButton(double pad, int number, bool pressed) {
    // The queue's length before the change lets fromPad look at just the events this call adds.
    const std::size_t first = events_.size();
    pads_.setButton(pad, number, pressed, events_);
    return fromPad(first);
}

PadHandling BrowserMachine::padStick(double pad, double x, double y) {
    const std::size_t first = events_.size();
    pads_.setStick(pad, x, y, events_);
    return fromPad(first);
}

void BrowserMachine::padGone(double pad) { pads_.gone(pad, steadySeconds(), events_); }

PadHandling BrowserMachine::fromPad(std::size_t first) {
    if (events_.size() == first) return PadHandling::none;
    const std::vector<std::string> pressed = events_.keysPressedFrom(first);
    // No press among the new events: something changed, but nobody asked for a restart.
    if (pressed.empty()) return PadHandling::changed;
    restartAsked_ = true;
    return std::any_of(pressed.begin(), pressed.end(), isDirectionKey) ? PadHandling::steered : PadHandling::changed;
}

void BrowserMachine::startOver() { startOver_ = true; }

void BrowserMachine::takeEvents(MachineEvents& pc) {
    events_.handTo(pc);
    events_.clear();
    // The quit follows the queued events and goes out once, though startOver_ stays set for ended
    // to read.
    if (startOver_ && !quitSent_) {
        quitSent_ = true;
        pc.quitRequested();
    }
}

void BrowserMachine::waitUntil(double deadline, WaitKind kind) {
    // A deadline already past becomes a sleep of zero, which still calls the page.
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

void BrowserMachine::holding(bool held) { korval_web_held(held ? 1 : 0); }

void BrowserMachine::beep(const Tone& tone) { korval_web_beep(tone.hz, tone.seconds()); }

// Of an end, whether the program designed it or failed; the page shows a failure alone as one.
const char* BrowserMachine::endKind(int status) const {
    // Tested first, so an error on a machine without graphics still counts as a failure.
    if (status == stoppedOnErrorStatus) return "failure";
    if (graphics_ == DisplayMode::text) return "no-graphics";
    return "designed";
}

void BrowserMachine::ended(int status, const ScreenPicture& picture) {
    show(picture);
    // A replay asked for needs no key; awaitRestart also returns when startOver is called during
    // its wait.
    if (!startOver_) {
        korval_web_program_ended(status, endKind(status));
        awaitRestart();
    }
    korval_web_start_again();
}

void BrowserMachine::KeyEvents::keyPressed(int physicalKey, const std::string& key, double at) {
    events_.push_back({KeyEvent::Kind::press, physicalKey, key, at});
}

void BrowserMachine::KeyEvents::keyReleased(int physicalKey, double at) {
    events_.push_back({KeyEvent::Kind::release, physicalKey, {}, at});
}

void BrowserMachine::KeyEvents::keysLost() { events_.push_back({KeyEvent::Kind::lost, 0, {}, 0}); }

void BrowserMachine::KeyEvents::quitRequested() { events_.push_back({KeyEvent::Kind::quit, 0, {}, 0}); }

void BrowserMachine::KeyEvents::holdRequested() { events_.push_back({KeyEvent::Kind::hold, 0, {}, 0}); }

// Passes the events on in their order of arrival with their own times, so a press and a release
// between two looks both reach the PC.
void BrowserMachine::KeyEvents::handTo(MachineEvents& pc) const {
    for (const KeyEvent& event : events_) {
        switch (event.kind) {
            case KeyEvent::Kind::press:
                pc.keyPressed(event.physicalKey, event.key, event.at);
                break;
            case KeyEvent::Kind::release:
                pc.keyReleased(event.physicalKey, event.at);
                break;
            case KeyEvent::Kind::lost:
                pc.keysLost();
                break;
            case KeyEvent::Kind::quit:
                pc.quitRequested();
                break;
            case KeyEvent::Kind::hold:
                pc.holdRequested();
                break;
        }
    }
}

std::vector<std::string> BrowserMachine::KeyEvents::keysPressedFrom(std::size_t first) const {
    std::vector<std::string> keys;
    for (std::size_t i = first; i < events_.size(); ++i) {
        if (events_[i].kind == KeyEvent::Kind::press) keys.push_back(events_[i].key);
    }
    return keys;
}

void BrowserMachine::awaitRestart() {
    // Input from before the end must not dismiss the last screen, so the queue and the flag are
    // cleared before waiting. The loop checks the flags after each sleep, so a wake without a
    // request goes back to waiting.
    events_.clear();
    restartAsked_ = false;
    while (!restartAsked_ && !startOver_) korval_web_sleep(forever, 0);
    events_.clear();
    restartAsked_ = false;
}

}  // namespace korval

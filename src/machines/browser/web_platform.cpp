#include "machines/browser/web_platform.h"

#include <emscripten/emscripten.h>

#include <algorithm>

#include "machines/browser/page.h"
#include "services/screen.h"

namespace korval {

namespace {
// Work longer than a frame makes the page stutter: then the program waits for the next frame.
constexpr double workSliceSeconds = 0.016;
// While the program works its picture is shown at most once a frame; whenever it waits, at once.
constexpr double frameSeconds = 0.016;
// The browser's timers wait no shorter than this; shorter work time is slept later, together.
constexpr double shortestTimerSeconds = 0.004;
// A timer that woke late makes good up to this much of the lateness on the work time that follows:
// a busy page wakes a few milliseconds late, a hidden tab only about once a second.
constexpr double lateWakeUpMadeGood = 1.0;
// While tones sound, a wait ends this soon so that the program sees a place come free.
constexpr double toneWatchSeconds = 0.005;
// A wait for the next tick ends this late, so that the time of day has certainly passed it.
constexpr double tickMarginSeconds = 0.001;
constexpr double millisecondsPerSecond = 1000.0;
constexpr double forever = -1;
}  // namespace

WebPlatform::WebPlatform()
    : graphicsMode_(korval_web_open_page()), workStart_(steadySeconds()), tickAtLastPoll_(clockTicks()) {}

double WebPlatform::steadySeconds() { return emscripten_get_now() / millisecondsPerSecond; }

std::uint32_t WebPlatform::clockTicks() { return clockTicksAt(korval_web_seconds_since_midnight()); }

KeyHandling WebPlatform::keyDown(std::string_view browserKey, int physicalKey, bool browserRepeat) {
    const KeyHandling handling = keyboard_.press(browserKey, physicalKey, browserRepeat, steadySeconds());
    if (handling != KeyHandling::none && !browserRepeat) typed_ = true;
    return handling;
}

bool WebPlatform::offersDisplayMode(int mode) const { return mode == textMode || mode == graphicsMode_; }

void WebPlatform::attachDisplay(const DisplaySurface& display) {
    display_ = &display;
    shownOnce_ = false;
    spentUntil_ = 0;
    changesAtLastPoll_ = display.changes;
    korval_web_program_started();
}

void WebPlatform::poll() {
    const double now = steadySeconds();
    const bool typed = keyboard_.repeat(now) || typed_;
    typed_ = false;
    const std::uint32_t tick = clockTicks();
    const bool newTick = tick != tickAtLastPoll_;
    tickAtLastPoll_ = tick;
    const std::uint64_t changes = display_ != nullptr ? display_->changes : 0;
    const bool screenChanged = changes != changesAtLastPoll_;
    changesAtLastPoll_ = changes;

    if (now - workStart_ >= workSliceSeconds) {
        present();
        yieldToPage(0, true, false, false);
    } else if (!typed && !newTick && !screenChanged && keyboard_.empty()) {
        // The program polls for a key or the clock and nothing has changed: an idle tab sleeps.
        // Keys waiting in the buffer are there for the program's next read, at once, as on the PC.
        present();
        yieldToPage(nextWakeUp(now) - now, false, true, true);
    }
}

void WebPlatform::spendTime(double seconds) {
    const double now = steadySeconds();
    spentUntil_ = std::max(spentUntil_, now - lateWakeUpMadeGood) + seconds;
    if (spentUntil_ - now < shortestTimerSeconds) return;
    if (now - lastPresent_ >= frameSeconds) present();
    yieldToPage(spentUntil_ - now, false, false, false);
}

void WebPlatform::queueTone(const Tone& tone) {
    const double now = steadySeconds();
    const bool afterQueued = tones_.waiting(now) > 0;
    tones_.queue(tone, now);
    korval_web_tone(tone.hz, tone.seconds(), afterQueued ? 1 : 0);
}

void WebPlatform::silenceTones() {
    tones_.silence();
    korval_web_silence();
}

void WebPlatform::ended(int status) {
    present();
    display_ = nullptr;
    korval_web_program_ended(status);
}

void WebPlatform::awaitRestart() {
    keyboard_.clear();
    clicked_ = false;
    while (keyboard_.empty() && !clicked_) yieldToPage(forever, false, true, false);
    keyboard_.clear();
    clicked_ = false;
    typed_ = false;
}

void WebPlatform::yieldToPage(double seconds, bool untilFrame, bool untilInput, bool waiting) {
    const double milliseconds = seconds < 0 ? forever : seconds * millisecondsPerSecond;
    korval_web_sleep(milliseconds, untilFrame ? 1 : 0, untilInput ? 1 : 0, waiting ? 1 : 0);
    workStart_ = steadySeconds();
}

void WebPlatform::present() {
    if (display_ == nullptr || (shownOnce_ && display_->changes == changesShown_)) return;
    const char* cells = display_->textCells.front().data();
    if (display_->mode == textMode) {
        drawTextPicture(*display_, graphicsMode_, textPicture_);
        korval_web_present(textPicture_.pixels.data(), textPicture_.width, textPicture_.height, textMode, cells, textRows,
                           textColumns);
    } else {
        korval_web_present(display_->pixels.data(), display_->width, display_->height, display_->mode, cells,
                           textRows, textColumns);
    }
    shownOnce_ = true;
    changesShown_ = display_->changes;
    lastPresent_ = steadySeconds();
}

double WebPlatform::nextWakeUp(double now) {
    double wakeUp = now + secondsToNextTick(korval_web_seconds_since_midnight()) + tickMarginSeconds;
    if (const auto repeat = keyboard_.nextRepeat()) wakeUp = std::min(wakeUp, *repeat);
    if (tones_.waiting(now) > 0) wakeUp = std::min(wakeUp, now + toneWatchSeconds);
    return std::max(wakeUp, now);
}

}  // namespace korval

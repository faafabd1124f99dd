#pragma once
// The browser as the machine: the canvas for the display, the page's keys, the local time of day
// and Web Audio for the speaker. The program's own polling loop runs unchanged; the poll hands
// control back to the page whenever the program has worked for a frame or waits for the clock.

#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "platform/tone_schedule.h"
#include "machines/browser/text_picture.h"
#include "machines/browser/web_keyboard.h"

namespace korval {

class WebPlatform final : public Platform {
public:
    WebPlatform();

    // Events from the page, which come while the program waits in a poll.
    KeyHandling keyDown(std::string_view browserKey, int physicalKey, bool browserRepeat);
    void keyUp(int physicalKey) { keyboard_.release(physicalKey); }
    void keysLost() { keyboard_.releaseAll(); }
    void clicked() { clicked_ = true; }

    // A page does not end: after the program's end its last screen stays until a key or a click.
    void awaitRestart();

    bool offersDisplayMode(int mode) const override;
    void attachDisplay(const DisplaySurface& display) override;
    void poll() override;
    std::string takeKey() override { return keyboard_.take(); }
    std::uint32_t clockTicks() override;
    std::size_t tonesWaiting() override { return tones_.waiting(steadySeconds()); }
    void queueTone(const Tone& tone) override;
    void silenceTones() override;
    void spendTime(double seconds) override;
    void ended(int status) override;

private:
    static double steadySeconds();
    // Hands control to the browser: shows a changed picture, then sleeps as korval_web_sleep does.
    void yieldToPage(double seconds, bool untilFrame, bool untilInput, bool waiting);
    void present();
    // The next moment at which a poll can find something new: a clock tick, a key repeat, the end
    // of a tone.
    double nextWakeUp(double now);

    int graphicsMode_;
    const DisplaySurface* display_ = nullptr;
    bool shownOnce_ = false;
    std::uint64_t changesShown_ = 0;
    double lastPresent_ = 0;
    TextPicture textPicture_;

    WebKeyboard keyboard_;
    bool typed_ = false;  // since the last poll
    bool clicked_ = false;

    ToneSchedule tones_;

    double workStart_ = 0;  // when control last came back from the page
    double spentUntil_ = 0;  // when the work time spent so far is over
    std::uint32_t tickAtLastPoll_ = 0;
    std::uint64_t changesAtLastPoll_ = 0;
};

}  // namespace korval

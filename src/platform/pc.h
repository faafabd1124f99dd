#pragma once
// The one PC under every machine: the platform the services stand on, made of the machine's
// primitives and the PC's own behaviour, written once. It decides when a poll returns at once and
// when it waits, when a changed picture is shown and how the time of the program's work is made
// good; it keeps the keyboard buffer and the key repeat, the speaker's schedule and the picture
// of the screen. A PC polling without pause sees every clock tick; so does the program here, while
// a machine that has nothing to do sleeps.
// A hold is the Pause key's: the PC stands still inside its keyboard handler until the next key,
// so the program's polls do not come back while the clock and the speaker go on; the key that ends
// the hold goes into no buffer (held down, it still repeats).

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/pc_keyboard.h"
#include "platform/platform.h"
#include "platform/screen_picture.h"
#include "platform/tone_schedule.h"

namespace korval {

class Pc final : public Platform, private MachineEvents {
public:
    explicit Pc(Machine& machine);

    bool offersDisplayMode(DisplayMode mode) const override;
    void attachDisplay(const DisplaySurface& display) override;
    bool poll() override;
    std::string takeKey() override { return keyboard_.take(); }
    // The keys in the buffer, for a machine that reports them; looking changes nothing.
    std::size_t keysWaiting() const { return keyboard_.waiting(); }
    std::uint32_t clockTicks() override;
    std::size_t tonesWaiting() override;
    void queueTone(const Tone& tone) override;
    void silenceTones() override;
    bool spendTime(double seconds) override;
    void ended(int status) override;

private:
    void keyPressed(int physicalKey, const std::string& key, double at) override;
    void keyReleased(int physicalKey, double at) override { keyboard_.release(physicalKey, at); }
    void keyTyped(const std::string& key) override;
    void keysLost() override { keyboard_.releaseAll(); }
    void quitRequested() override { quitRequested_ = true; }
    void holdRequested() override;

    // Takes the machine's events (after a wait, or when the last look is a moment ago) and the key
    // repeats that fell due; silences the speaker, once, when the machine was told to quit.
    void catchUp(bool afterWait = false);
    // Whether the program is still answering something new: a key typed or taken, a clock tick,
    // a change of the picture, within its last few polls.
    bool answering();
    std::uint32_t tickOfTheDay();
    bool pictureChanged() const;
    std::optional<double> nextShowTime() const;
    void showIfDue(double now);
    // The next moment at which a poll can find something new, if no event comes first: a clock
    // tick, a key repeat, the end of a tone, a picture due to be shown.
    double nextWakeUp(double now);
    void wait(double deadline, WaitKind kind);
    // Stands still until the key that ends the hold, or until the machine is told to quit.
    void standStill();

    Machine& machine_;
    const MachineTiming timing_;
    const CellFont textFont_;
    PcKeyboard keyboard_;
    ToneSchedule tones_;
    ScreenPainter painter_;
    const DisplaySurface* display_ = nullptr;

    bool shownOnce_ = false;
    std::uint64_t changesShown_ = 0;
    double lastShow_ = 0;
    std::optional<double> unshownSince_;  // since when the program has answered with a picture not shown

    std::uint32_t tickAtLastPoll_ = 0;
    std::uint64_t changesAtLastPoll_ = 0;
    int quietPolls_ = 0;
    double clockReadAt_ = 0;  // when the program last read the clock
    double tonesAskedAt_ = 0;  // and last asked for the tones waiting
    double lastWaitEnd_ = 0;
    double lastEventLook_ = -std::numeric_limits<double>::infinity();  // the first poll looks

    double spentUntil_ = 0;
    bool workGoesOn_ = false;  // no poll came since the program last spent time

    bool held_ = false;
    bool quitRequested_ = false;
    bool quitDelivered_ = false;  // the speaker silenced for it
};

}  // namespace korval

#pragma once
// The simulated machine: a machine in memory with the one PC on it, for tests and for korval-sim.
// Its clock is virtual: it moves on only while the PC waits or spends the program's work, and by
// a fixed quantum at every poll, so a whole game runs in a moment and the same inputs always give
// the same result.

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/clock_ticks.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/screen_picture.h"
#include "platform/tone_schedule.h"

namespace korval {

struct SimSettings {
    std::set<DisplayMode> graphicsModes{DisplayMode::graphics720x348};  // the graphics modes the machine offers
    double startClock = 36000.0;  // seconds since midnight when the machine starts
    std::int64_t pollMicroseconds = 100;  // the virtual time one poll of the keyboard or clock takes
};

// A tone as the program queued it, with the virtual time at which it did.
struct QueuedTone {
    double time = 0;  // virtual seconds since the machine started
    int hz = 0;
    double ticks = 0;
};

// Drives or watches the machine from outside the program: a test, the soak or the simulator's
// command interpreter runs here while the program is paused.
class SimObserver {
public:
    virtual ~SimObserver() = default;
    // Told each time virtual time has moved on, before the program goes on: after every poll's
    // quantum, and while the program sleeps at the times that nextStop() asks for and at the end.
    virtual void timePassed() {}
    // The next virtual time (seconds since the machine started) at which to be told, even while
    // the program sleeps; a time not after now asks for nothing.
    virtual double nextStop() const { return std::numeric_limits<double>::infinity(); }
};

class SimMachine final : public Machine {
public:
    explicit SimMachine(SimSettings settings = {});
    SimMachine(const SimMachine&) = delete;
    SimMachine& operator=(const SimMachine&) = delete;

    // The one PC on this machine: the platform the program runs on.
    Pc& pc() { return pc_; }
    const Pc& pc() const { return pc_; }

    void setObserver(SimObserver* observer) { observer_ = observer; }

    // Types a key now, on its way to the PC's 15-key buffer; false when no place is left for it.
    // The PC takes it at its next look for events.
    bool type(const std::string& key);
    // Presses Pause now: the PC holds the program from its next look until a key typed after this.
    void pressPause() { pauseAfter_ = typed_.size(); }
    // Keys typed that the program has not read yet.
    std::size_t keysWaiting() const { return typed_.size() + pc_.keysWaiting(); }

    double elapsedSeconds() const { return elapsedSeconds_; }
    double timeOfDay() const;
    // The clock's tick of the day; looking changes nothing in the PC.
    std::uint32_t clockTicks() const { return clockTicksAt(timeOfDay()); }
    // Lets virtual time pass without a poll.
    void advance(double seconds);
    // Sets the wall clock forward (or back, for a negative amount) as a change to or from summer
    // time does; virtual time and the tones go on unchanged.
    void jumpClock(double seconds) { clockJumpSeconds_ += seconds; }

    // The tones the PC is sounding, the one sounding now included; looking changes nothing in the PC.
    std::size_t tonesWaiting() { return tones_.waiting(elapsedSeconds()); }
    const std::vector<QueuedTone>& toneLog() const { return toneLog_; }
    void clearToneLog() { toneLog_.clear(); }
    // The font its text mode shows in, by the graphics it offers.
    CellFont textFont() const;

    bool offersGraphics(DisplayMode mode) const override { return settings_.graphicsModes.count(mode) > 0; }
    MachineTiming timing() const override;
    double steadySeconds() override { return elapsedSeconds(); }
    double secondsSinceMidnight() override { return timeOfDay(); }
    void takeEvents(MachineEvents& events) override;
    void waitUntil(double deadline, WaitKind kind) override;
    void show(const ScreenPicture& /*picture*/) override {}
    void sound(const Tone& tone) override;
    void silence() override { tones_.silence(); }

private:
    SimSettings settings_;
    double elapsedSeconds_ = 0;
    double clockJumpSeconds_ = 0;
    std::deque<std::string> typed_;  // keys on their way to the PC
    std::optional<std::size_t> pauseAfter_;  // Pause pressed after this many of them
    ToneSchedule tones_;
    std::vector<QueuedTone> toneLog_;
    SimObserver* observer_ = nullptr;
    Pc pc_;  // last: it asks the machine for its timing and its clock as it is made
};

}  // namespace korval

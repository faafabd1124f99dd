#pragma once
// The simulated machine: a machine in memory with the one PC on it, for tests and for korval-sim.
// Its clock is virtual: it moves on only while the PC waits or spends the program's work, and by
// a fixed quantum at every poll, so a whole game runs in a moment and the same inputs always give
// the same result. A player's hands press, hold and release its keys at given moments, it can be
// told to quit, and it can wake late from its waits as a loaded machine does.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock_ticks.h"
#include "platform/machine.h"
#include "platform/pc.h"
#include "platform/screen_picture.h"
#include "platform/tone_schedule.h"

namespace korval {

// How late the machine wakes from a wait once its time is up, as a loaded machine's timers do.
struct SimLateness {
    double seconds = 0;  // every wake this much late,
    double upToSeconds = 0;  // and up to this much more, drawn anew for every wait from `seed`
    std::uint32_t seed = 0;
    // Whether a key that ends a wait of the idle program wakes it as late; else at once.
    bool keysToo = false;
};

struct SimSettings {
    std::set<DisplayMode> graphicsModes{DisplayMode::graphics720x348};  // the graphics modes the machine offers
    double startClock = 36000.0;  // seconds since midnight when the machine starts
    // The virtual time one poll of the keyboard or clock takes; 0 for a machine on which the
    // program's own work takes no time at all.
    std::int64_t pollMicroseconds = 100;
    // How finely the machine's time is cut, a desktop's unless another machine's is given; its
    // poll's time is the one above.
    MachineTiming pacing{};
    SimLateness lateness{};
    // The simulator's game on record: the file to write it to, or the record to replay instead of
    // reading commands; empty for none.
    std::string recordFile{};
    std::string replayFile{};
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
    // Told of every picture the PC shows, at the virtual time it does.
    virtual void pictureShown(const ScreenPicture& /*picture*/) {}
    // Told of every wait as it ends: it began at `from` and ends now (at once when its deadline
    // had passed).
    virtual void waited(double /*from*/) {}
};

class SimMachine final : public Machine {
public:
    explicit SimMachine(SimSettings settings = {});
    SimMachine(const SimMachine&) = delete;
    SimMachine& operator=(const SimMachine&) = delete;

    // The one PC on this machine: the platform the program runs on.
    Pc& pc() { return *pc_; }
    const Pc& pc() const { return *pc_; }
    // Puts a fresh PC on `front`, a machine that wraps this one (a recording), before the program starts.
    void standPcOn(Machine& front) { pc_.emplace(front); }

    void setObserver(SimObserver* observer) { observer_ = observer; }

    // Types a key now, on its way to the PC's 15-key buffer; false when no place is left for it.
    // The PC takes it at its next look for events.
    bool type(const std::string& key);
    // Keys typed that the program has not read yet.
    std::size_t keysWaiting() const { return typedOnTheirWay_ + pc_->keysWaiting(); }

    // The player's hands, at virtual times (a time passed is now): each key of the PC is a key of
    // its own on this machine's keyboard, and repeats the PC's way while it is held.
    void press(const std::string& key, double at);
    void release(const std::string& key, double at);
    void hold(const std::string& key, double from, double seconds);
    // The player closes the machine's window.
    void quit(double at);
    // Presses Pause (now, or at a virtual time): the PC holds the program from its next look until
    // a key that comes after this one.
    void pressPause() { pressPause(elapsedSeconds_); }
    void pressPause(double at);

    double elapsedSeconds() const { return elapsedSeconds_; }
    double timeOfDay() const;
    // The clock's tick of the day; looking changes nothing in the PC.
    std::uint32_t clockTicks() const { return clockTicksAt(timeOfDay()); }
    // The tick of the day at a virtual time, the clock going on as it goes now.
    std::uint32_t tickAt(double time) const { return clockTicksAt(timeOfDay() - elapsedSeconds() + time); }
    // Lets virtual time pass without a poll.
    void advance(double seconds);
    // Sets the wall clock forward (or back, for a negative amount) as a change to or from summer
    // time does; virtual time and the tones go on unchanged.
    void jumpClock(double seconds) { clockJumpSeconds_ += seconds; }

    // The tones the PC is sounding, the one sounding now included; looking changes nothing in the PC.
    std::size_t tonesWaiting() { return tones_.waiting(elapsedSeconds()); }
    const std::vector<QueuedTone>& toneLog() const { return toneLog_; }
    // The keyboard handler's beeps at keys that found the buffer full, apart from the tones.
    std::uint64_t beeps() const { return beeps_; }
    void clearToneLog() { toneLog_.clear(); }
    // The font its text mode shows in, by the graphics it offers.
    CellFont textFont() const;

    bool offersGraphics(DisplayMode mode) const override { return settings_.graphicsModes.count(mode) > 0; }
    MachineTiming timing() const override;
    double steadySeconds() override { return elapsedSeconds(); }
    double secondsSinceMidnight() override { return timeOfDay(); }
    void takeEvents(MachineEvents& events) override;
    void waitUntil(double deadline, WaitKind kind) override;
    void show(const ScreenPicture& picture) override;
    void sound(const Tone& tone) override;
    void silence() override { tones_.silence(); }
    void beep(const Tone& /*tone*/) override { ++beeps_; }
    void holding(bool held) override { holdings_.push_back({elapsedSeconds_, held}); }
    void ended(int status, const ScreenPicture& /*picture*/) override { endings_.push_back(status); }

    // When the PC said it held the program (true), and when it let go (false).
    const std::vector<std::pair<double, bool>>& holdings() const { return holdings_; }
    // The statuses the machine was told the program ended with.
    const std::vector<int>& endedWith() const { return endings_; }

private:
    struct Event {
        enum class Kind { type, press, release, quit, pause };
        Kind kind;
        std::string key;
    };

    void schedule(double at, Event event);
    int physicalKey(const std::string& key);
    bool eventDue() const;
    double nextEventAfterNow() const;
    double lateness();

    SimSettings settings_;
    double elapsedSeconds_ = 0;
    double clockJumpSeconds_ = 0;
    std::multimap<double, Event> events_;  // on their way to the PC, at the times they come
    std::size_t typedOnTheirWay_ = 0;
    std::map<std::string, int> physicalKeys_;
    std::mt19937 lateDraws_;
    ToneSchedule tones_;
    std::vector<QueuedTone> toneLog_;
    std::uint64_t beeps_ = 0;
    std::vector<std::pair<double, bool>> holdings_;
    std::vector<int> endings_;
    SimObserver* observer_ = nullptr;
    std::optional<Pc> pc_;  // last: it asks the machine for its timing and its clock as it is made
};

}  // namespace korval

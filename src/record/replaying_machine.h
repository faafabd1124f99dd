#pragma once
// The replaying machine: answers the PC from a record, on a clock of its own that moves only while
// the PC waits, as the simulated machine's does, so that a record plays the same on every machine.
// It hands the PC the recorded events at their moments and compares the checks of the program
// with the record's, the first that differs ending the replay. The machine under it shows the
// pictures and sounds the tones; paced, it waits the real time the game took. The player's own
// keys are not the game's: only a request to quit (the window closed) reaches the PC from there.

#include <optional>
#include <string>

#include "app/run_program.h"
#include "platform/machine.h"
#include "record/game_checks.h"
#include "record/game_record.h"

namespace korval {

// The poll time of a replay of a record made on a real machine, which polls in about a microsecond:
// the clock of its record moved only while the PC waited (record/recording_machine.h).
inline constexpr std::int64_t realMachineReplayPollMicroseconds = 1;

class ReplayingMachine final : public Machine, public ProgramWatcher {
public:
    enum class Pace { asFastAsItRuns, asRecorded };
    // Which checks the replay compares: every one, or the end's alone, of a record that left the
    // others out (a link's).
    enum class Checks { every, endOnly };

    ReplayingMachine(Machine& machine, GameRecord record, Pace pace, Checks checks = Checks::every);

    bool offersGraphics(DisplayMode mode) const override { return record_.graphicsModes.count(mode) > 0; }
    MachineTiming timing() const override;
    double steadySeconds() override { return elapsed_; }
    double secondsSinceMidnight() override { return clock_.timeOfDayAt(elapsed_); }
    void takeEvents(MachineEvents& pc) override;
    void waitUntil(double deadline, WaitKind kind) override;
    void show(const ScreenPicture& picture) override { machine_.show(picture); }
    void sound(const Tone& tone) override;
    void silence() override { machine_.silence(); }
    void beep(const Tone& tone) override { machine_.beep(tone); }
    void holding(bool held) override { machine_.holding(held); }
    void ended(int status, const ScreenPicture& picture) override { machine_.ended(status, picture); }

    void started(const Program& program) override;
    void ended(const Program& program, int status) override;

    struct Outcome {
        // The first difference from the record, in words ("the check at tick 40 differs: the
        // screen"); none when every check matched.
        std::optional<std::string> difference;
        std::size_t checksMatched = 0;  // the end's included
        bool quitByPlayer = false;  // the player asked to quit before the record's end
    };
    Outcome outcome() const { return {difference_, checksMatched_, quitByPlayer_}; }

private:
    class PlayerEvents;

    void differs(std::string what);
    void compare(const RecordCheck& check);
    void handInputs(MachineEvents& pc);
    // The next moment the clock stops at: the next input, or the end.
    double nextStop() const;
    void pace(double until, WaitKind kind);

    Machine& machine_;
    const GameRecord record_;
    const Pace pace_;
    const Checks checked_;
    const RecordClock clock_;
    const double endElapsed_;
    const double startSteady_;  // of the machine under it
    double elapsed_ = 0;
    std::size_t nextInput_ = 0;
    std::size_t nextCheck_ = 0;
    std::size_t checksMatched_ = 0;
    GameChecks checks_;
    std::optional<std::string> difference_;
    bool quitAsked_ = false;
    bool quitByPlayer_ = false;
    bool programEnded_ = false;
};

}  // namespace korval

// A game with held arrow keys and a Pause, recorded on machines whose polls take no time (as a
// real machine's take next to none) and that wake late, replays on the replaying machine's own
// clock with every check matching.

#include <gtest/gtest.h>

#include <algorithm>

#include "app/run_program.h"
#include "machines/sim/sim_machine.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "record/recording_machine.h"
#include "record/replaying_machine.h"
#include "state/program.h"

namespace korval {
namespace {

// Level 1 from the main menu, the cross held to the right past the PC's repeat and up, F1, Pause
// and the right arrow that ends its hold (and moves nothing), Esc, then 9 from the main menu; the
// other keys are let go as they go down.
void playHeldArrows(SimMachine& machine) {
    machine.hold("1", 3.0, 0);
    machine.hold("1", 3.6, 0);
    machine.hold(extendedKey(scanCode::right), 6.0, 1.73);
    machine.hold(extendedKey(scanCode::up), 8.2, 0.81);
    machine.hold(extendedKey(scanCode::f1), 10.0, 0);
    machine.pressPause(12.5);
    machine.hold(extendedKey(scanCode::right), 13.2, 0);
    machine.hold(plainKey(escapeCharacter), 14.0, 0);
    machine.hold("9", 16.0, 0);
}

// Where the cross stood when the program ended: as the player left it in the game.
class CrossWatcher final : public ProgramWatcher {
public:
    void started(const Program& program) override { program_ = &program; }
    void ended(const Program& /*program*/, int /*status*/) override {}
    int crossX() const { return program_->state.cursorX; }

private:
    const Program* program_ = nullptr;
};

GameRecord recordedOn(SimMachine& machine, int& crossX) {
    CrossWatcher cross;
    RecordingMachine recorder(machine, &cross);
    Pc pc(recorder);
    EXPECT_EQ(runProgram(pc, &recorder), 0);
    crossX = cross.crossX();
    return recorder.record();
}

// What a desktop and a browser allow.
MachineTiming browserTiming() {
    MachineTiming timing;
    timing.shortestWaitSeconds = 0.004;
    timing.longestWorkSeconds = 0.016;
    return timing;
}

struct RecordingMachineCase {
    const char* what;
    MachineTiming timing;
    double mostLate;  // seconds: how late it wakes from a wait at most, its keys' wakes too
};

// Whatever the machine it was recorded on, a record replays on the replaying machine's own clock:
// the record holds the moments at which the PC took each event, and the checks fall at the
// program's own moments.
TEST(HeldKeysRecord, AGameWithHeldArrowsReplaysWithEveryCheckMatching) {
    const RecordingMachineCase cases[] = {
        {"a machine on time", {}, 0},
        {"a machine that wakes up to 2 ms late", {}, 0.002},
        {"a loaded machine that wakes up to 5 ms late", {}, 0.005},
        {"a browser's timers, late too", browserTiming(), 0.004},
    };
    for (const auto& c : cases) {
        // Its polls take no time, as a real machine's take next to none.
        SimMachine machine(SimSettings{.pollMicroseconds = 0,
                                       .pacing = c.timing,
                                       .lateness = {.upToSeconds = c.mostLate, .seed = 7, .keysToo = true}});
        playHeldArrows(machine);
        int crossX = 0;
        const GameRecord record = recordedOn(machine, crossX);
        // The right arrow held past the PC's repeat moved the cross in quick steps, far from its start.
        EXPECT_GT(crossX, 250 + 40) << c.what;
        EXPECT_GT(record.checks.size(), 8U) << c.what;
        EXPECT_EQ(record.end.exitStatus, 0) << c.what;
        EXPECT_EQ(std::count_if(record.inputs.begin(), record.inputs.end(),
                                [](const RecordedInput& input) { return input.kind == RecordedInput::Kind::release; }),
                  8)
            << c.what;
        EXPECT_EQ(std::count_if(record.inputs.begin(), record.inputs.end(),
                                [](const RecordedInput& input) { return input.kind == RecordedInput::Kind::hold; }),
                  1)
            << c.what;

        SimMachine under;
        ReplayingMachine replay(under, record, ReplayingMachine::Pace::asFastAsItRuns);
        Pc pc(replay);
        EXPECT_EQ(runProgram(pc, &replay), 0) << c.what;
        const auto outcome = replay.outcome();
        EXPECT_EQ(outcome.difference.value_or("none"), "none") << c.what;
        EXPECT_EQ(outcome.checksMatched, record.checks.size() + 1) << c.what;
        EXPECT_EQ(under.holdings().size(), 2U) << c.what << ": the machine under the replay holds once";
    }
}

}  // namespace
}  // namespace korval

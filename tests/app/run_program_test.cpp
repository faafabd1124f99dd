#include "app/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "machines/sim/sim_machine.h"
#include "platform/pc.h"
#include "state/program.h"

namespace korval {
namespace {

// The simulated machine's PC seen through a platform that can be told to quit at a given time,
// that may lack the text mode, that can type a key at a given time, and that records how the
// program's end reached it.
class WatchedMachine final : public Platform, private SimObserver {
public:
    explicit WatchedMachine(SimSettings settings = {}) : machine(std::move(settings)) { machine.setObserver(this); }
    ~WatchedMachine() override { machine.setObserver(nullptr); }

    bool offersDisplayMode(DisplayMode mode) const override {
        return (mode != DisplayMode::text || !withoutTextMode) && machine.pc().offersDisplayMode(mode);
    }
    void attachDisplay(const DisplaySurface& display) override {
        display_ = &display;
        machine.pc().attachDisplay(display);
    }
    bool poll() override { return machine.pc().poll() && !quitDue(); }
    std::string takeKey() override { return machine.pc().takeKey(); }
    std::uint32_t clockTicks() override { return machine.pc().clockTicks(); }
    std::size_t tonesWaiting() override { return machine.pc().tonesWaiting(); }
    void queueTone(const Tone& tone) override { machine.pc().queueTone(tone); }
    void silenceTones() override { machine.pc().silenceTones(); }
    bool spendTime(double seconds) override { return machine.pc().spendTime(seconds) && !quitDue(); }
    void ended(int status) override {
        endedWith = status;
        endedAt = machine.elapsedSeconds();
        const auto& firstRow = display_->textCells[0];
        firstRowAtEnd = std::string(firstRow.begin(), firstRow.end());
        machine.pc().ended(status);
    }

    SimMachine machine;
    std::optional<double> quitAt;
    bool withoutTextMode = false;
    std::optional<double> keyAt;
    std::string key;
    std::optional<int> endedWith;
    double endedAt = 0;
    std::string firstRowAtEnd;

private:
    bool quitDue() const { return quitAt && machine.elapsedSeconds() >= *quitAt; }
    // The quit and the key come at their times, even while the program sleeps.
    void timePassed() override {
        if (keyAt && machine.elapsedSeconds() >= *keyAt) {
            machine.type(key);
            keyAt.reset();
        }
    }
    double nextStop() const override {
        return std::min(quitAt.value_or(std::numeric_limits<double>::infinity()),
                        keyAt.value_or(std::numeric_limits<double>::infinity()));
    }

    const DisplaySurface* display_ = nullptr;
};

TEST(RunProgram, WithoutGraphicsItEndsWithStatusOneAndTheMessageShown) {
    WatchedMachine machine(SimSettings{.graphicsModes = {}});
    EXPECT_EQ(runProgram(machine), 1);
    EXPECT_EQ(machine.endedWith, 1);
    EXPECT_EQ(machine.firstRowAtEnd.rfind("Grafische kaart niet gevonden  ", 0), 0u);
}

TEST(RunProgram, TheEndWaitsUntilTheQueuedTonesHaveSounded) {
    WatchedMachine machine(SimSettings{.graphicsModes = {}});
    machine.queueTone(Tone{440, 32 * 91});  // 91 ticks: about 5 seconds
    EXPECT_EQ(runProgram(machine), 1);
    EXPECT_GE(machine.endedAt, 91 * secondsPerClockTick);
    EXPECT_EQ(machine.machine.tonesWaiting(), 0u);
}

TEST(RunProgram, AMachineToldToQuitEndsTheProgramWithStatusZero) {
    WatchedMachine machine;
    machine.quitAt = 0.5;
    EXPECT_EQ(runProgram(machine), 0);
    EXPECT_EQ(machine.endedWith, 0);
}

// The end is under way (no graphics, a tone of some five seconds to sound out) when the machine
// is told to quit: the PC silences the tone, the second end returns to the wait, and the first
// end goes on to tell the machine, once, with its own status.
TEST(RunProgram, QuittingWhileTheTonesSoundOutStopsTheWaitAndTheEndGoesOn) {
    SimMachine machine(SimSettings{.graphicsModes = {}});
    machine.quit(1);
    Pc& pc = machine.pc();
    pc.queueTone(Tone{440, 32 * 91});
    EXPECT_EQ(runProgram(pc), 1);
    EXPECT_EQ(machine.endedWith(), std::vector<int>{1});
    EXPECT_NEAR(machine.steadySeconds(), 1, 0.01);
    EXPECT_EQ(pc.tonesWaiting(), 0u);
}

// A service error that nothing traps stops the program as an end does: the machine is told and
// shuts down, and the status and a line on standard error say what failed. Here the main menu's
// "9" asks for a text mode that the machine lacks.
TEST(RunProgram, AServiceErrorThatNothingTrapsEndsTheProgramWithStatusThree) {
    WatchedMachine machine;
    machine.withoutTextMode = true;
    machine.keyAt = 5;
    // A temporary moved in: GCC 12 at -O2 takes the literal assigned for an overlapping copy (a false -Wrestrict).
    machine.key = std::string("9");
    ::testing::internal::CaptureStderr();
    const int status = runProgram(machine);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 3);
    EXPECT_EQ(machine.endedWith, 3);
    EXPECT_EQ(said, "korval: stopped on error 5 in setDisplayMode\n");
}

// What a watcher sees: the program as it starts, then as it has ended, before the machine is told.
class EndWatcher final : public ProgramWatcher {
public:
    explicit EndWatcher(const WatchedMachine& machine) : machine_(machine) {}
    void started(const Program& program) override { modeAtStart = program.screen.display().mode; }
    void ended(const Program& program, int status) override {
        endedWith = status;
        machineToldFirst = machine_.endedWith.has_value();
        const auto& firstRow = program.screen.display().textCells[0];
        firstRowAtEnd = std::string(firstRow.begin(), firstRow.end());
    }

    std::optional<DisplayMode> modeAtStart;
    std::optional<int> endedWith;
    bool machineToldFirst = false;
    std::string firstRowAtEnd;

private:
    const WatchedMachine& machine_;
};

TEST(RunProgram, AWatcherSeesTheProgramFromItsStartToItsEnd) {
    WatchedMachine machine(SimSettings{.graphicsModes = {}});
    EndWatcher watcher(machine);
    EXPECT_EQ(runProgram(machine, &watcher), 1);
    EXPECT_EQ(watcher.modeAtStart, DisplayMode::text);
    EXPECT_EQ(watcher.endedWith, 1);
    EXPECT_FALSE(watcher.machineToldFirst);
    EXPECT_EQ(watcher.firstRowAtEnd.rfind("Grafische kaart niet gevonden  ", 0), 0u);
    EXPECT_EQ(machine.endedWith, 1);
}

}  // namespace
}  // namespace korval

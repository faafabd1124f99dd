#include "app/run_program.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machines/sim/sim_machine.h"

namespace korval {
namespace {

// The simulated machine seen through a platform that can be told to quit at a given time, that
// can keep a tone sounding for ever, and that records how the program's end reached it.
class WatchedMachine final : public Platform {
public:
    explicit WatchedMachine(SimSettings settings = {}) : machine(std::move(settings)) {}

    bool offersDisplayMode(DisplayMode mode) const override { return machine.offersDisplayMode(mode); }
    void attachDisplay(const DisplaySurface& display) override { machine.attachDisplay(display); }
    void poll() override {
        machine.poll();
        if (quitAt && machine.elapsedSeconds() >= *quitAt) throw ProgramEnd{0};
    }
    std::string takeKey() override { return machine.takeKey(); }
    std::uint32_t clockTicks() override { return machine.clockTicks(); }
    std::size_t tonesWaiting() override { return endlessTone ? 1 : machine.tonesWaiting(); }
    void queueTone(const Tone& tone) override { machine.queueTone(tone); }
    void silenceTones() override { machine.silenceTones(); }
    void spendTime(double seconds) override { machine.spendTime(seconds); }
    void ended(int status) override {
        endedWith = status;
        endedAt = machine.elapsedSeconds();
        const auto& firstRow = machine.display()->textCells[0];
        firstRowAtEnd = std::string(firstRow.begin(), firstRow.end());
    }

    SimMachine machine;
    std::optional<double> quitAt;
    bool endlessTone = false;
    std::optional<int> endedWith;
    double endedAt = 0;
    std::string firstRowAtEnd;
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

TEST(RunProgram, QuittingWhileTheTonesSoundOutStopsTheWait) {
    WatchedMachine machine(SimSettings{.graphicsModes = {}});
    machine.endlessTone = true;
    machine.quitAt = 1;
    EXPECT_EQ(runProgram(machine), 1);
    EXPECT_EQ(machine.endedWith, 1);
    EXPECT_LT(machine.endedAt, 1.01);
}

}  // namespace
}  // namespace korval

#include "machines/sim/sim_machine.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

#include "support/sim_program.h"

namespace korval {
namespace {

TEST(SimProgram, BuildsOnTheSimulatedMachine) {
    testing::SimProgram sim;
    EXPECT_EQ(sim.display().mode, DisplayMode::text);
}

TEST(SimMachine, EveryPollTakesItsQuantumAndTheDayWrapsAtMidnight) {
    SimMachine machine({.graphicsModes = {DisplayMode::graphics640x200}, .startClock = secondsPerDay - 0.5, .pollMicroseconds = 250});
    Pc& pc = machine.pc();
    EXPECT_TRUE(pc.offersDisplayMode(DisplayMode::text));
    EXPECT_TRUE(pc.offersDisplayMode(DisplayMode::graphics640x200));
    EXPECT_FALSE(pc.offersDisplayMode(DisplayMode::graphics720x348));
    for (int i = 0; i < 4; ++i) pc.poll();
    EXPECT_DOUBLE_EQ(machine.elapsedSeconds(), 0.001);
    EXPECT_EQ(pc.clockTicks(), clockTicksPerDay - 10);
    machine.advance(0.5);
    EXPECT_NEAR(machine.timeOfDay(), 0.001, 1e-9);
    EXPECT_EQ(pc.clockTicks(), 0u);
}

}  // namespace
}  // namespace korval

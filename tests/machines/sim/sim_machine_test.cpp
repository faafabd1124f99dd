#include "machines/sim/sim_machine.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

#include "support/sim_program.h"

namespace korval {
namespace {

TEST(SimProgram, BuildsOnTheSimulatedMachine) {
    testing::SimProgram sim;
    EXPECT_EQ(sim.display().mode, 0);
}

TEST(SimMachine, EveryPollTakesItsQuantumAndTheDayWrapsAtMidnight) {
    SimMachine machine({.graphicsModes = {2}, .startClock = secondsPerDay - 0.5, .pollMicroseconds = 250});
    EXPECT_TRUE(machine.offersDisplayMode(0));
    EXPECT_TRUE(machine.offersDisplayMode(2));
    EXPECT_FALSE(machine.offersDisplayMode(3));
    for (int i = 0; i < 4; ++i) machine.poll();
    EXPECT_DOUBLE_EQ(machine.elapsedSeconds(), 0.001);
    EXPECT_EQ(machine.clockTicks(), clockTicksPerDay - 10);
    machine.advance(0.5);
    EXPECT_NEAR(machine.secondsSinceMidnight(), 0.001, 1e-9);
    EXPECT_EQ(machine.clockTicks(), 0u);
}

}  // namespace
}  // namespace korval

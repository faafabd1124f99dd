/*
 * A simulated program is constructed, and its display must start in mode 0.
 */
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

#include "support/sim_program.h"

namespace korval {
namespace {

TEST(SimProgram, BuildsOnTheSimulatedMachine) {
    testing::SimProgram sim;
    EXPECT_EQ(sim.display().mode, 0);
}

}  // namespace
}  // namespace korval

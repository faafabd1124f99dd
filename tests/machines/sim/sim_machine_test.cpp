#include "machines/sim/sim_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "services/keyboard.h"

#include "support/sim_program.h"

namespace korval {
namespace {

TEST(SimProgram, BuildsOnTheSimulatedMachine) {
    testing::SimProgram sim;
    EXPECT_EQ(sim.display().mode, DisplayMode::text);
}

TEST(SimMachine, EveryPollTakesItsQuantumAndTheDayWrapsAtMidnight) {
    SimMachine machine(
        {.graphicsModes = {DisplayMode::graphics640x200}, .startClock = secondsPerDay - 0.5, .pollMicroseconds = 250});
    Pc& pc = machine.pc();
    EXPECT_TRUE(pc.offersDisplayMode(DisplayMode::text));
    EXPECT_TRUE(pc.offersDisplayMode(DisplayMode::graphics640x200));
    EXPECT_FALSE(pc.offersDisplayMode(DisplayMode::graphics720x348));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(pc.poll());
    EXPECT_DOUBLE_EQ(machine.elapsedSeconds(), 0.001);
    EXPECT_EQ(pc.clockTicks(), clockTicksPerDay - 10);
    machine.advance(0.5);
    EXPECT_NEAR(machine.timeOfDay(), 0.001, 1e-9);
    EXPECT_EQ(pc.clockTicks(), 0u);
}

// An observer that types keys at given times and notes when it was told.
class Typist final : public SimObserver {
public:
    Typist(SimMachine& machine, std::map<double, std::string> keys) : machine_(machine), keys_(std::move(keys)) {
        machine_.setObserver(this);
    }
    ~Typist() override { machine_.setObserver(nullptr); }

    void timePassed() override {
        told.push_back(machine_.elapsedSeconds());
        while (!keys_.empty() && keys_.begin()->first <= machine_.elapsedSeconds()) {
            machine_.type(keys_.begin()->second);
            keys_.erase(keys_.begin());
        }
    }
    double nextStop() const override {
        return keys_.empty() ? std::numeric_limits<double>::infinity() : keys_.begin()->first;
    }

    std::vector<double> told;

private:
    SimMachine& machine_;
    std::map<double, std::string> keys_;
};

// While the program sleeps, time stops where the observer asks; a key it types there wakes the
// program at once, while the program's own work takes its time whatever comes.
TEST(SimMachine, TimeStopsWhereTheObserverAsksAndAKeyWakesTheSleepingProgram) {
    SimMachine machine;
    Runtime runtime;
    Keyboard keyboard(machine.pc(), runtime);
    Typist typist(machine, {{0.3, "a"}, {1.7, "b"}});
    std::string key;
    while ((key = keyboard.readKey()).empty()) {
    }
    EXPECT_EQ(key, "a");
    EXPECT_EQ(machine.elapsedSeconds(), 0.3);
    EXPECT_EQ(std::count(typist.told.begin(), typist.told.end(), 0.3), 1);
    EXPECT_LT(typist.told.size(), 100u) << "the program sleeps, far from 3000 polls of 100 us";

    EXPECT_TRUE(machine.pc().spendTime(2));
    EXPECT_EQ(machine.elapsedSeconds(), 2.3);
    EXPECT_EQ(std::count(typist.told.begin(), typist.told.end(), 1.7), 1);
    EXPECT_EQ(keyboard.readKey(), "b");
}

// A key on its way to the PC takes its place in the 15-key buffer as it is typed.
TEST(SimMachine, KeysOnTheirWayToThePcTakeTheirPlaceInItsBuffer) {
    SimMachine machine;
    Runtime runtime;
    Keyboard keyboard(machine.pc(), runtime);
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(machine.type(std::string(1, static_cast<char>('a' + i))));
    EXPECT_FALSE(machine.type("z"));
    EXPECT_EQ(machine.keysWaiting(), 15u);
    EXPECT_EQ(machine.pc().keysWaiting(), 0u);
    EXPECT_EQ(keyboard.readKey(), "a");
    EXPECT_EQ(machine.pc().keysWaiting(), 14u);
    EXPECT_TRUE(machine.type("z"));
    EXPECT_FALSE(machine.type("y"));
    std::string typed;
    for (std::string key = keyboard.readKey(); !key.empty(); key = keyboard.readKey()) typed += key;
    EXPECT_EQ(typed, "bcdefghijklmnoz");
}

}  // namespace
}  // namespace korval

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

// The events as the PC would get them from the machine.
class EventLog final : public MachineEvents {
public:
    struct Event {
        std::string what;
        int physicalKey;
        std::string key;
        double at;
        bool operator==(const Event&) const = default;
    };

    void keyPressed(int physicalKey, const std::string& key, double at) override {
        events.push_back({"press", physicalKey, key, at});
    }
    void keyReleased(int physicalKey, double at) override { events.push_back({"release", physicalKey, {}, at}); }
    void keyTyped(const std::string& key) override { events.push_back({"type", 0, key, 0}); }
    void keysLost() override { events.push_back({"lost", 0, {}, 0}); }
    void quitRequested() override { events.push_back({"quit", 0, {}, 0}); }
    void holdRequested() override { events.push_back({"pause", 0, {}, 0}); }

    std::vector<Event> events;
};

// The player's hands reach the PC with the times they moved, however late it looks: each key
// of the PC a key of its own, the same one every time it is pressed; Pause and a quit come in
// their places among them.
TEST(SimMachine, PressesReleasesPauseAndAQuitComeWithTheirTimes) {
    SimMachine machine;
    machine.hold("a", 0.25, 0.5);
    machine.press("\0M", 0.5);
    machine.release("\0M", 0.6);
    machine.press("a", 0.7);
    machine.pressPause(0.72);
    machine.quit(0.8);
    machine.advance(0.65);
    EventLog log;
    machine.takeEvents(log);
    machine.advance(0.2);
    machine.takeEvents(log);
    ASSERT_EQ(log.events.size(), 7u);
    const int a = log.events[0].physicalKey;
    const int right = log.events[1].physicalKey;
    EXPECT_NE(a, right);
    EXPECT_EQ(log.events, (std::vector<EventLog::Event>{{"press", a, "a", 0.25},
                                                        {"press", right, "\0M", 0.5},
                                                        {"release", right, {}, 0.6},
                                                        {"press", a, "a", 0.7},
                                                        {"pause", 0, {}, 0},
                                                        {"release", a, {}, 0.75},
                                                        {"quit", 0, {}, 0}}));
}

// A wait of the idle program ends at its deadline, late by the machine's lateness, or at a key,
// at once or as late; the program's work takes its time whatever comes; a deadline passed waits
// not at all.
TEST(SimMachine, WakesLateAsItIsToldAndAtAKey) {
    struct Case {
        const char* name;
        SimLateness lateness;
        WaitKind kind;
        double keyAt;  // none when past the deadline
        double wake;
    };
    const Case cases[] = {
        {"punctual", {}, WaitKind::idle, 2, 1.0},
        {"4 ms late", {.seconds = 0.004}, WaitKind::idle, 2, 1.004},
        {"a key at once", {.seconds = 0.004}, WaitKind::idle, 0.5, 0.5},
        {"a key as late", {.seconds = 0.004, .keysToo = true}, WaitKind::idle, 0.5, 0.504},
        {"work takes its time", {.seconds = 0.004, .keysToo = true}, WaitKind::work, 0.5, 1.004},
    };
    for (const Case& c : cases) {
        SimMachine machine(SimSettings{.lateness = c.lateness});
        machine.press("a", c.keyAt);
        machine.waitUntil(1.0, c.kind);
        EXPECT_DOUBLE_EQ(machine.elapsedSeconds(), c.wake) << c.name;
        machine.waitUntil(0.2, c.kind);
        EXPECT_DOUBLE_EQ(machine.elapsedSeconds(), c.wake) << c.name;
    }
}

// A lateness drawn anew for every wait stays within its bound and is the same series for one seed.
TEST(SimMachine, ARandomLatenessIsOneSeriesForOneSeed) {
    const auto series = [](std::uint32_t seed) {
        SimMachine machine(SimSettings{.lateness = {.seconds = 0.001, .upToSeconds = 0.02, .seed = seed}});
        std::vector<double> late;
        for (int i = 1; i <= 50; ++i) {
            machine.waitUntil(i, WaitKind::idle);
            late.push_back(machine.elapsedSeconds() - i);
        }
        return late;
    };
    const auto late = series(7);
    EXPECT_EQ(series(7), late);
    EXPECT_NE(series(8), late);
    for (const double seconds : late) {
        EXPECT_GE(seconds, 0.001 - 1e-9);
        EXPECT_LE(seconds, 0.021 + 1e-9);
    }
    EXPECT_GT(*std::max_element(late.begin(), late.end()) - *std::min_element(late.begin(), late.end()), 0.01);
}

// The PC on it takes the pacing it is given, its poll's time its quantum.
TEST(SimMachine, GivesThePcThePacingOfTheMachineItStandsFor) {
    const SimMachine machine(
        SimSettings{.pollMicroseconds = 250,
                    .pacing = {.refreshSeconds = 0.02, .shortestWaitSeconds = 0.004, .longestWorkSeconds = 0.016}});
    const MachineTiming timing = machine.timing();
    EXPECT_EQ(timing.refreshSeconds, 0.02);
    EXPECT_EQ(timing.shortestWaitSeconds, 0.004);
    EXPECT_EQ(timing.longestWorkSeconds, 0.016);
    EXPECT_EQ(timing.pollSeconds, 0.00025);
}

}  // namespace
}  // namespace korval

/*
 * Checks the clock service on a simulated machine whose starting time the tests set and whose time
 * they move on by hand. Readings, tick arithmetic and delays are all held to the PC's timer ticks,
 * about 18.2 a second, and to the wrap at midnight. The last test needs no machine: it rebuilds
 * float readings by arithmetic and pins the tick on which a comparison of two marks turns.
 */
#include "services/clock.h"

#include <cmath>

#include <gtest/gtest.h>

#include "machines/sim/sim_machine.h"
#include "services/errors.h"

namespace korval {
namespace {

double ticksIn(float seconds) { return seconds * clockTicksPerSecond; }

TEST(Clock, ReadsWholeTicksSinceMidnight) {
    SimMachine machine({.startClock = 36000.0});
    Runtime runtime;
    Clock clock(machine.pc(), runtime);
    for (int i = 0; i < 50; ++i) {
        const float now = clock.clockSeconds();
        EXPECT_NEAR(ticksIn(now), std::round(ticksIn(now)), 0.1);  // a float keeps about 0.07 tick here
        EXPECT_NEAR(now, 36000.0 + machine.elapsedSeconds(), secondsPerClockTick + 0.01);
        // The step is shorter than a tick of about 0.055 second, so several readings fall within
        // one tick and the loop still crosses about 11 tick changes.
        machine.advance(0.013);
    }
}

TEST(Clock, ReturnsToZeroAtMidnight) {
    SimMachine machine({.startClock = secondsPerDay - 0.1});
    Runtime runtime;
    Clock clock(machine.pc(), runtime);
    EXPECT_GT(clock.clockSeconds(), 86399.0f);
    // From 0.1 second before midnight this lands 0.1 second after it, in tick 1, so the reading is
    // about 0.055.
    machine.advance(0.2);
    const float afterMidnight = clock.clockSeconds();
    EXPECT_LT(afterMidnight, 0.2f);
    EXPECT_GE(afterMidnight, 0.0f);
    // A wait measures absolute differences, so the wrap makes it end early rather than hang.
    EXPECT_GT(secondsApart(afterMidnight, 86399.9f), 86000.0f);
}

TEST(Clock, LastTickOfTheDayIsBeforeMidnight) {
    EXPECT_EQ(clockTicksAt(0.0), 0u);
    EXPECT_EQ(clockTicksAt(secondsPerDay - 0.01), clockTicksPerDay - 1);
    EXPECT_EQ(clockTicksAt(secondsPerDay), 0u);
    EXPECT_EQ(clockTicksAt(1.0), 18u);
}

TEST(Clock, NextTickComesWithinOneTick) {
    EXPECT_NEAR(secondsToNextTick(0.0), secondsPerClockTick, 1e-9);
    // One second is 18.2 ticks, so the next change is tick 19 at about 1.0436 seconds, 0.0436
    // away.
    EXPECT_NEAR(secondsToNextTick(1.0), 19 * secondsPerClockTick - 1.0, 1e-9);
    EXPECT_NEAR(secondsToNextTick(0.5 * secondsPerClockTick), 0.5 * secondsPerClockTick, 1e-9);
}

TEST(TickDelay, WaitsForTheGivenNumberOfTickChanges) {
    struct Case {
        double seconds;
        int changes;
    };
    // The counts are the seconds in ticks, rounded to the nearest: 0.1 is 1.82 and gives 2, 1.0 is
    // 18.2 and gives 18, 0.03 is 0.55 and gives 1.
    for (const Case c : {Case{0.0, 0}, Case{0.1, 2}, Case{1.0, 18}, Case{0.03, 1}}) {
        SimMachine machine({.startClock = 1000.0});
        Runtime runtime;
        Clock clock(machine.pc(), runtime);
        const std::uint32_t before = machine.clockTicks();
        clock.tickDelay(c.seconds);
        EXPECT_EQ(machine.clockTicks() - before, static_cast<std::uint32_t>(c.changes)) << c.seconds;
    }
}

TEST(TickDelay, RefusesSecondsOutsideADay) {
    SimMachine machine;
    Runtime runtime;
    Clock clock(machine.pc(), runtime);
    for (double bad : {-0.1, 86400.5}) {
        try {
            clock.tickDelay(bad);
            ADD_FAILURE() << bad;
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.code, errorCode::illegalFunctionCall);
        }
    }
}

TEST(Clock, TickCountsMatchTheGamesThresholds) {
    // With float marks, a count of "more than 1 second" comes on the 19th tick, a quick repeat
    // within 0.23 seconds is 4 ticks or fewer, and waits of 0.15, 0.2, 0.5 and 3 seconds end on
    // the 3rd, 4th, 10th and 55th tick.
    const float mark = static_cast<float>(36000 * 1.0);
    // The reading a given number of ticks after the tick that holds the mark, narrowed to float so
    // that its rounding takes part in the comparisons.
    const auto after = [&](int ticks) {
        return static_cast<float>((std::floor(mark * clockTicksPerSecond) + ticks) * secondsPerClockTick);
    };
    const float start = after(0);
    EXPECT_LE(secondsApart(after(18), start), 1.0f);
    EXPECT_GT(secondsApart(after(19), start), 1.0f);
    EXPECT_LT(secondsApart(after(4), start), 0.23f);
    EXPECT_GE(secondsApart(after(5), start), 0.23f);
    const std::pair<float, int> waits[] = {{0.15f, 3}, {0.2f, 4}, {0.5f, 10}, {3.0f, 55}};
    // Each wait is pinned from both sides: 0.5 second is not over after 9 ticks (0.494) but is
    // after 10 (0.549).
    for (const auto& [seconds, ticks] : waits) {
        EXPECT_LT(secondsApart(after(ticks - 1), start), seconds);
        EXPECT_GE(secondsApart(after(ticks), start), seconds);
    }
}

}  // namespace
}  // namespace korval

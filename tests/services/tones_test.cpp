/*
 * Queues tones on a simulated machine and checks them from two sides: the machine's tone log shows
 * with which pitch and length a tone was queued, and its virtual clock shows whether a call had to
 * wait. Each test builds its own machine, so the log and the elapsed seconds start from nothing.
 * Lengths are in clock ticks, turned into seconds by secondsPerClockTick.
 */
#include "services/tones.h"

#include <gtest/gtest.h>

#include "machines/sim/sim_machine.h"
#include "services/errors.h"

namespace korval {
namespace {

TEST(Tones, QueueInOrderAndSoundInTheBackground) {
    SimMachine machine;
    Runtime runtime;
    Tones tones(machine.pc(), runtime);
    tones.playTone(500, 2);
    tones.playTone(700, 2);
    tones.playTone(500, 0.5);
    ASSERT_EQ(machine.toneLog().size(), 3u);
    EXPECT_EQ(machine.toneLog()[1].hz, 700);
    EXPECT_DOUBLE_EQ(machine.toneLog()[2].ticks, 0.5);
    EXPECT_EQ(machine.tonesWaiting(), 3u);
    EXPECT_EQ(machine.elapsedSeconds(), 0.0);  // queuing does not wait
    // The extra microsecond carries the clock past the end of the first 2-tick tone, so one of the
    // three has left the queue.
    machine.advance(2 * secondsPerClockTick + 1e-6);
    EXPECT_EQ(machine.tonesWaiting(), 2u);
    tones.soundOut();
    EXPECT_EQ(machine.tonesWaiting(), 0u);
    // Counted from the start, the part already advanced included: 2 + 2 + 0.5 ticks.
    EXPECT_NEAR(machine.elapsedSeconds(), 4.5 * secondsPerClockTick, 1e-3);
}

TEST(Tones, AFullQueueWaitsForRoom) {
    SimMachine machine;
    Runtime runtime;
    Tones tones(machine.pc(), runtime);
    for (int i = 0; i < 32; ++i) tones.playTone(300, 1);
    EXPECT_EQ(machine.elapsedSeconds(), 0.0);
    tones.playTone(400, 1);  // waits until the first tone has ended
    EXPECT_NEAR(machine.elapsedSeconds(), secondsPerClockTick, 1e-3);
    // One tone ended and the new one took its place, so the queue is full again.
    EXPECT_EQ(machine.tonesWaiting(), 32u);
}

TEST(Tones, ZeroTicksSilencesAndEmptiesTheQueue) {
    SimMachine machine;
    Runtime runtime;
    Tones tones(machine.pc(), runtime);
    for (int i = 0; i < 5; ++i) tones.playTone(300, 10);
    tones.playTone(300, 0);
    EXPECT_EQ(machine.tonesWaiting(), 0u);
}

TEST(Tones, LengthIsKeptTo32ndsOfATick) {
    SimMachine machine;
    Runtime runtime;
    Tones tones(machine.pc(), runtime);
    tones.playTone(100, 0.5);
    tones.playTone(100, 1.0 / 64);  // the shortest tone lasts a 32nd
    tones.playTone(100, 3.0 / 64);  // 1.5 32nds, to the even 32nd
    tones.playTone(100, 5.0 / 64);  // 2.5 32nds, to the even 32nd
    const auto& log = machine.toneLog();
    EXPECT_DOUBLE_EQ(log[0].ticks, 0.5);
    EXPECT_DOUBLE_EQ(log[1].ticks, 1.0 / 32);
    // 1.5 and 2.5 both become 2; rounding halves up would make the second 3.
    EXPECT_DOUBLE_EQ(log[2].ticks, 2.0 / 32);
    EXPECT_DOUBLE_EQ(log[3].ticks, 2.0 / 32);
}

TEST(Tones, RefusesArgumentsOutsideTheirRange) {
    SimMachine machine;
    Runtime runtime;
    Tones tones(machine.pc(), runtime);
    const std::pair<int, double> bad[] = {{36, 1}, {32768, 1}, {100, -1}, {100, 67108864.5}};
    for (const auto& [hz, ticks] : bad) {
        try {
            tones.playTone(hz, ticks);
            ADD_FAILURE() << hz << " " << ticks;
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.code, errorCode::illegalFunctionCall);
        }
    }
    // A refused tone must not reach the machine, not even in part.
    EXPECT_TRUE(machine.toneLog().empty());
    tones.playTone(37, 67108864);  // both ends of the ranges are allowed
    EXPECT_EQ(machine.toneLog().size(), 1u);
}

}  // namespace
}  // namespace korval

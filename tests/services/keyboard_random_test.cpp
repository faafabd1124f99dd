/*
 * Checks the keyboard service's reading of the machine's key buffer, then the random generator's
 * repeatability and spread. Keys are typed into a simulated machine and read back oldest first,
 * with an empty text meaning that none is waiting.
 */
#include <set>

#include <gtest/gtest.h>

#include "machines/sim/sim_machine.h"
#include "services/keyboard.h"
#include "services/random.h"

namespace korval {
namespace {

TEST(Keyboard, ReadsTheOldestKeyWithoutWaiting) {
    SimMachine machine;
    Runtime runtime;
    Keyboard keyboard(machine.pc(), runtime);
    EXPECT_EQ(keyboard.readKey(), "");
    machine.type("1");
    machine.type(extendedKey(scanCode::right));
    EXPECT_EQ(keyboard.readKey(), "1");
    // An extended key is a zero byte and its scan code; without the length 2 the expected text
    // would end at the zero.
    EXPECT_EQ(keyboard.readKey(), std::string("\0M", 2));
    EXPECT_EQ(keyboard.readKey(), "");
}

TEST(Keyboard, TheBufferHoldsFifteenKeys) {
    SimMachine machine;
    Runtime runtime;
    Keyboard keyboard(machine.pc(), runtime);
    // Twenty keys, a to t, are typed with nothing read between them; the last five, p to t, are
    // lost and the oldest stay.
    for (int i = 0; i < 20; ++i) machine.type(std::string(1, static_cast<char>('a' + i)));
    std::string typed;
    for (std::string key = keyboard.readKey(); !key.empty(); key = keyboard.readKey()) typed += key;
    EXPECT_EQ(typed, "abcdefghijklmno");
}

TEST(Keyboard, DiscardingReadsEveryWaitingKey) {
    SimMachine machine;
    Runtime runtime;
    Keyboard keyboard(machine.pc(), runtime);
    machine.type("1");
    machine.type(plainKey(escapeCharacter));
    keyboard.discardTypedAhead();
    EXPECT_EQ(machine.keysWaiting(), 0u);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a, b, c;
    a.seedRandom(36000.0f);
    b.seedRandom(36000.0f);
    // About one clock tick later than the other seed, and still a different float at this size.
    c.seedRandom(36000.0549f);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const double x = a.nextRandom();
        EXPECT_EQ(x, b.nextRandom());
        // The operator does not short-circuit, so c draws on every pass and stays in step with a
        // and b.
        differs |= x != c.nextRandom();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, UniformInTheUnitIntervalInStepsOf2ToTheMinus31) {
    Random random;
    random.seedRandom(12345);
    constexpr int draws = 100000;
    int buckets[10] = {};
    for (int i = 0; i < draws; ++i) {
        const double x = random.nextRandom();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        // Scaling by 2 to the 31st is exact in a double, so a fraction left here can only come
        // from the draw itself.
        const double steps = x * 2147483648.0;
        ASSERT_EQ(steps, static_cast<double>(static_cast<long long>(steps)));
        ++buckets[static_cast<int>(x * 10)];
    }
    for (int count : buckets) EXPECT_NEAR(count, draws / 10, draws / 100);
}

}  // namespace
}  // namespace korval

#include "platform/typematic.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

constexpr int keyA = 4;
constexpr int keyB = 5;
constexpr double period = 1.0 / Typematic::repeatsPerSecond;

TEST(Typematic, RepeatsAfterHalfASecondThenAtTheKeyboardRate) {
    Typematic typematic;
    typematic.press(keyA, "a", 10.0);
    EXPECT_TRUE(typematic.repeatsUntil(10.499).empty());
    EXPECT_EQ(typematic.repeatsUntil(10.5), std::vector<std::string>{"a"});
    EXPECT_TRUE(typematic.repeatsUntil(10.5 + period * 0.99).empty());
    EXPECT_DOUBLE_EQ(*typematic.nextRepeat(), 10.5 + period);
    // A poll that comes late gets every repeat it missed, as the keyboard went on typing.
    EXPECT_EQ(typematic.repeatsUntil(10.5 + 10 * period).size(), 10u);
    // Ten seconds of holding give 10.9 repeats a second after the first half second.
    typematic.repeatsUntil(20.0);
    typematic.press(keyA, "a", 0.0);
    EXPECT_EQ(typematic.repeatsUntil(10.5 - 1e-9).size(), 109u);
}

TEST(Typematic, OnlyTheLastPressedKeyRepeatsUntilReleased) {
    Typematic typematic;
    typematic.press(keyA, "a", 0.0);
    typematic.press(keyB, "b", 0.3);
    EXPECT_TRUE(typematic.repeatsUntil(0.7).empty());
    EXPECT_EQ(typematic.repeatsUntil(0.8), std::vector<std::string>{"b"});
    typematic.release(keyA);  // the earlier key's release leaves the later one repeating
    EXPECT_EQ(typematic.repeatsUntil(0.8 + period).size(), 1u);
    typematic.release(keyB);
    EXPECT_TRUE(typematic.repeatsUntil(5.0).empty());
    EXPECT_FALSE(typematic.nextRepeat().has_value());
}

}  // namespace
}  // namespace korval

/*
 * Checks rounding to the nearest integer, with halves going to the even one, and the narrowing to
 * 16 bits that builds on it.
 */
#include "services/numbers.h"

#include <gtest/gtest.h>

#include "services/errors.h"

namespace korval {
namespace {

// The operations tried on their own, with no program running: a failure throws.
Runtime alone;

TEST(RoundHalfEven, HalvesGoToTheEvenInteger) {
    const std::pair<double, double> cases[] = {
        {2.5, 2},    {3.5, 4},  {-2.5, -2}, {0.5, 0},     {1.5, 2},     {2.4999, 2},
        {2.5001, 3}, {-0.4, 0}, {-1.5, -2}, {359.5, 360}, {5.0 / 2, 2}, {11.0 / 2, 6},
    };
    for (const auto& [value, rounded] : cases) EXPECT_EQ(roundHalfEven(value), rounded) << value;
}

TEST(ToInt16, StoresRoundedValuesAndRefusesOverflow) {
    EXPECT_EQ(toInt16(5138.333, alone), 5138);
    EXPECT_EQ(toInt16(-32768, alone), -32768);
    // The range applies to the rounded value: 32767.4 becomes 32767 and fits, while 32767.5 below
    // goes to the even 32768 and overflows.
    EXPECT_EQ(toInt16(32767.4, alone), 32767);
    // 1e300 fits no integer type, so the range must be checked before any conversion to one.
    for (double tooLarge : {32767.5, 40000.0, -32769.0, 1e300}) {
        try {
            toInt16(tooLarge, alone);
            ADD_FAILURE() << tooLarge;
        } catch (const ServiceError& e) {
            EXPECT_EQ(e.code, errorCode::overflow);
        }
    }
}

}  // namespace
}  // namespace korval

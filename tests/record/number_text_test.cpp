// Numbers as a record writes them and its checks hash them: the same text as C++'s std::to_chars
// writes, from the C library's printf and strtod, so that a check comes out the same on a machine
// whose C++ library has no to_chars for doubles (the browser's).

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/clock_ticks.h"
#include "record/number_text.h"

namespace korval {
namespace {

std::string toChars(double value) {
    char text[64];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    return {text, result.ptr};
}

TEST(NumberText, WritesEveryNumberAsToCharsDoes) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  10,
                                  100,
                                  1200,
                                  1e6,
                                  123456,
                                  1e15,
                                  1e16,
                                  1e21,
                                  1e22,
                                  1.5e300,
                                  0.1,
                                  0.3,
                                  0.1 + 0.2,
                                  1e-4,
                                  1.234e-4,
                                  1e-5,
                                  1.234e-5,
                                  5e-324,
                                  2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(),
                                  46718.475455867,
                                  86399.99999999999,
                                  secondsPerClockTick,
                                  1573040 * secondsPerClockTick,
                                  123456789012345680000.0};
    // Powers of two, where the doubles next to a value lie closer on one side than on the other.
    for (int exponent = -1074; exponent <= 1023; exponent += 7) values.push_back(std::ldexp(1.0, exponent));
    // Moments of a day to the microsecond and beyond, as the clocks of records hold them.
    std::mt19937_64 random(20261231);
    std::uniform_real_distribution<double> day(0, secondsPerDay);
    for (int i = 0; i < 20000; ++i) values.push_back(day(random));
    // Any bits at all.
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) values.push_back(value);
    }
    for (const double value : values) ASSERT_EQ(shortestNumber(value), toChars(value)) << toChars(value);
}

TEST(NumberText, ReadsTheNumbersItWritesAndNoOtherText) {
    for (const double value : {0.0, 1.0, 46718.475455867, 0.30000000000000004, 1e-7, 1.5e300})
        EXPECT_EQ(numberOfText(shortestNumber(value)), value);
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const std::vector<Case> cases = {
        {"36000", 36000.0}, {"-2.5", -2.5}, {"5.", 5.0}, {".5", 0.5},   {"1e3", 1000.0}, {"1E+3", 1000.0},
        {"2e-1", 0.2},      {"", {}},       {"-", {}},   {".", {}},     {"+5", {}},      {" 5", {}},
        {"5 ", {}},         {"0x10", {}},   {"1e", {}},  {"1e+", {}},   {"inf", {}},     {"nan", {}},
        {"1e999", {}},      {"1,5", {}},    {"--1", {}}, {"1.2.3", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(numberOfText(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace korval

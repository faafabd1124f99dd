/*
 * Checks the conversions between text and numbers and the small text operations, called directly
 * without a machine. Reading numbers gets the most care: first where a number ends within a text,
 * then exact rounding at chosen hard values, then agreement with the C library on thousands of
 * generated texts. The rest covers the sign place, cutting and joining, refused arguments and the
 * byte order of comparisons.
 */
#include "services/text_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "services/errors.h"

namespace korval {
namespace {

// The operations tried on their own, with no program running: a failure throws.
Runtime alone;

TEST(TextToNumber, ReadsAsFarAsANumberGoes) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number: 1.2.3 gives 1.2, and
    // an exponent letter without digits is ignored, so 3E gives 3. D marks an exponent as E does.
    // Blanks may lead but not follow the sign, so " - 5" gives 0.
    const Case cases[] = {
        {"", 0},       {"abc", 0},    {" 5", 5},     {"\t\n 12", 12}, {"-7", -7},      {"+3", 3},      {"1.5", 1.5},
        {".25", 0.25}, {"2E3", 2000}, {"2e-1", 0.2}, {"1D2", 100},    {"402 '1", 402}, {"12abc", 12},  {"3E", 3},
        {"3E+", 3},    {"-", 0},      {".", 0},      {"1.2.3", 1.2},  {" - 5", 0},     {"5123", 5123},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(textToNumber(c.text), c.value) << '"' << c.text << '"';
}

// The nearest double to the digits, ties to even, the smallest and largest doubles and past them.
TEST(TextToNumber, GivesTheNearestDouble) {
    struct Case {
        const char* text;
        double value;
    };
    // 9007199254740993 is 2 to the 53rd plus 1, halfway between two doubles, and goes down to the
    // even one; plus 3 goes up to plus 4. A single 1 far behind the point breaks the first tie
    // upwards, so late digits may not be dropped.
    const Case cases[] = {
        {"0.1", 0x1.999999999999ap-4},
        {"0.3", 0x1.3333333333333p-2},
        {"1e23", 0x1.52d02c7e14af6p+76},
        {"9007199254740993", 0x1p53},
        {"9007199254740995", 0x1.0000000000002p53},
        {"9007199254740993.0000000000001", 0x1.0000000000001p53},
        {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
        {"2.2250738585072012e-308", 0x1p-1022},
        {"4.9406564584124654e-324", 0x1p-1074},
        {"2.4703282292062327e-324", 0},
        {"2.4703282292062328e-324", 0x1p-1074},
        {"1e-400", 0},
        {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
        {"1.7976931348623159e308", HUGE_VAL},
        {"-1e99999999999", -HUGE_VAL},
        {"0e99999", 0},
        {"000000.000001000", 1e-6},
    };
    // Exact equality is needed here, since EXPECT_DOUBLE_EQ accepts neighbouring doubles.
    for (const Case& c : cases) EXPECT_EQ(textToNumber(c.text), c.value) << '"' << c.text << '"';
    // Minus zero equals zero in a comparison, so only the sign bit can show that the sign was
    // kept.
    EXPECT_TRUE(std::signbit(textToNumber("-0")));
}

// Any text of digits reads as the C library reads it: numbers of every length and size, and the
// decimal forms of doubles, near the halfway between two of them.
TEST(TextToNumber, ReadsAsTheCLibrary) {
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(2026);
    std::vector<std::string> texts;
    for (int n = 0; n < 3000; ++n) {
        std::string digits = std::to_string(random());
        digits += std::to_string(random()).substr(0, random() % 20);
        // Cuts the digits, up to 39 of them, to a random length of at least 1, so that short
        // numbers occur too.
        digits.resize(1 + random() % digits.size());
        const auto point = random() % (digits.size() + 1);
        digits.insert(point, ".");
        // Exponents from -350 to 349 reach past both ends of the range of doubles, so underflow to
        // zero and overflow to infinity are compared as well.
        texts.push_back(digits + "e" + std::to_string(static_cast<int>(random() % 700) - 350));
        double value = 0;
        // Random bits spread the values over all exponents, which random digits would not; the
        // patterns for infinity and NaN are skipped below.
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) continue;
        char text[64];
        // The precision counts digits after the point, so 16 gives 17 significant digits, enough
        // to identify any double.
        for (const int precision : {15, 16, 17, 25}) {
            std::snprintf(text, sizeof text, "%.*e", precision, std::fabs(value));
            texts.emplace_back(text);
        }
    }
    for (const auto& text : texts) EXPECT_EQ(textToNumber(text), std::strtod(text.c_str(), nullptr)) << text;
}

TEST(NumberToText, SignPlaceThenDigits) {
    EXPECT_EQ(numberToText(5), " 5");
    EXPECT_EQ(numberToText(0), " 0");
    EXPECT_EQ(numberToText(-12), "-12");
    EXPECT_EQ(numberToText(150), " 150");
    // A one-digit number with its sign place is two characters, so the cut keeps the blank, which
    // reading back then skips.
    EXPECT_EQ(rightText(numberToText(5), 2, alone), " 5");
    EXPECT_DOUBLE_EQ(textToNumber(rightText(numberToText(5), 2, alone)), 5);
}

TEST(TextOperations, CutAndJoin) {
    EXPECT_EQ(rightText("Korval", 3, alone), "val");
    EXPECT_EQ(rightText("Korval", 10, alone), "Korval");
    EXPECT_EQ(rightText("Korval", 0, alone), "");
    EXPECT_EQ(spaceText(3, alone), "   ");
    EXPECT_EQ(spaceText(0, alone), "");
    EXPECT_EQ(charText(65, alone), "A");
    EXPECT_EQ(charText(0, alone), std::string(1, '\0'));
    EXPECT_EQ(joinText("Kor", "val"), "Korval");
    EXPECT_EQ(textLength("De Panne"), 8);
    EXPECT_EQ(integerPart(2.7), 2);
    // Rounds down rather than towards zero, so -2.5 gives -3.
    EXPECT_EQ(integerPart(-2.5), -3);
    EXPECT_EQ(integerPart(69.99999), 69);
}

TEST(TextOperations, ArgumentsOutsideTheirRangeFailWithCode5) {
    // Gives the code of the failure, or 0 when the operation is accepted, so that an accepted
    // argument fails the comparison with 5.
    const auto code = [](auto operation) {
        try {
            operation();
        } catch (const ServiceError& e) {
            return e.code;
        }
        return 0;
    };
    EXPECT_EQ(code([] { rightText("a", -1, alone); }), 5);
    EXPECT_EQ(code([] { spaceText(-1, alone); }), 5);
    EXPECT_EQ(code([] { spaceText(256, alone); }), 5);
    EXPECT_EQ(code([] { charText(256, alone); }), 5);
    EXPECT_EQ(code([] { charText(-1, alone); }), 5);
}

TEST(CompareText, UnsignedBytesThenLength) {
    EXPECT_LT(compareText("", "1"), 0);
    EXPECT_EQ(compareText("Gent", "Gent"), 0);
    EXPECT_GT(compareText("b", "a"), 0);
    // A text that begins another sorts before it.
    EXPECT_LT(compareText("St.-Gillis", "St.-Gillis-Waas"), 0);
    EXPECT_GT(compareText("\x80", "z"), 0);  // codes above 127 count as large
    EXPECT_LT(compareText("A", "a"), 0);
}

}  // namespace
}  // namespace korval

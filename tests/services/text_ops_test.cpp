#include "services/text_ops.h"

#include <gtest/gtest.h>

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
    const Case cases[] = {
        {"", 0},       {"abc", 0},    {" 5", 5},     {"\t\n 12", 12}, {"-7", -7},      {"+3", 3},      {"1.5", 1.5},
        {".25", 0.25}, {"2E3", 2000}, {"2e-1", 0.2}, {"1D2", 100},    {"402 '1", 402}, {"12abc", 12},  {"3E", 3},
        {"3E+", 3},    {"-", 0},      {".", 0},      {"1.2.3", 1.2},  {" - 5", 0},     {"5123", 5123},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(textToNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberToText, SignPlaceThenDigits) {
    EXPECT_EQ(numberToText(5), " 5");
    EXPECT_EQ(numberToText(0), " 0");
    EXPECT_EQ(numberToText(-12), "-12");
    EXPECT_EQ(numberToText(150), " 150");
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
    EXPECT_EQ(integerPart(-2.5), -3);
    EXPECT_EQ(integerPart(69.99999), 69);
}

TEST(TextOperations, ArgumentsOutsideTheirRangeFailWithCode5) {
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
    EXPECT_LT(compareText("St.-Gillis", "St.-Gillis-Waas"), 0);
    EXPECT_GT(compareText("\x80", "z"), 0);  // codes above 127 count as large
    EXPECT_LT(compareText("A", "a"), 0);
}

}  // namespace
}  // namespace korval

/*
 * Checks the built-in data text and the DataReader that takes items from such a text one by one.
 * dataLines cuts the text up for the tests of its layout, while other tests read it through and
 * compare the items with the expected tables. A reader keeps its position between calls and
 * restartData takes it back to the start, so each read depends on those before it. errorOf and
 * outcome turn a thrown ServiceError into a value to compare, and the last tests use short texts
 * and random bytes.
 */
#include "mapdata/data_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "mapdata/expected_tables.h"
#include "mapdata/tables.h"
#include "services/errors.h"

namespace korval {
namespace {

// The data read on its own, with no program running: a failure throws.
Runtime alone;

using testing::expectedBorder;
using testing::expectedTowns;

constexpr char endOfData = '\x1a';
constexpr int borderLines = 31;
constexpr std::size_t townLineLength = 38;

int errorOf(auto read) {
    try {
        read();
    } catch (const ServiceError& error) {
        // Another kind of exception is not caught and fails the test; 0 means that nothing was
        // thrown.
        return error.code;
    }
    return 0;
}

std::vector<std::string> dataLines() {
    const std::string_view text = builtInDataText();
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line counts only once its carriage return is found, so what follows the last one, the
    // end-of-data byte, is not returned as a line.
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', start)) {
        lines.emplace_back(text.substr(start, cr - start));
        start = cr + 1;
    }
    return lines;
}

TEST(BuiltInDataText, CarriageReturnLinesThenTheEndOfDataByte) {
    const std::string_view text = builtInDataText();
    const auto lines = dataLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(borderLines + townCount));
    std::size_t linesLength = 0;
    for (const auto& line : lines) linesLength += line.size() + 1;
    // Every line was counted with its carriage return; the one byte more is the end-of-data byte.
    EXPECT_EQ(text.size(), linesLength + 1);
    EXPECT_EQ(text.back(), endOfData);
    EXPECT_EQ(text.find('\n'), std::string_view::npos);
    // find gives the first such byte, so finding it in the last place shows that there is only
    // one.
    EXPECT_EQ(text.find(endOfData), text.size() - 1);
    for (const char c : text) EXPECT_LT(static_cast<unsigned char>(c), 128);
}

TEST(BuiltInDataText, BorderLinesHoldSevenPointsThenThree) {
    const auto lines = dataLines();
    for (int i = 0; i < borderLines; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const bool last = i == borderLines - 1;
        // Each point takes seven digits. Seven points have 49 digits and 13 commas, 62 characters;
        // the last line's three points have 21 digits and 5 commas, 26 characters.
        EXPECT_EQ(line.size(), last ? 26u : 62u) << "line " << i + 1;
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), last ? 5 : 13) << "line " << i + 1;
        EXPECT_EQ(line.find_first_not_of("0123456789,"), std::string::npos) << "line " << i + 1;
    }
}

TEST(BuiltInDataText, TownLinesKeepTheirColumns) {
    const auto lines = dataLines();
    const auto digitsAt = [](const std::string& line, std::size_t column, std::size_t count) {
        // Columns count from 1, so column 28 is index 27. A line that is too short would pass this
        // test, which is why its length is asserted first.
        return line.substr(column - 1, count).find_first_not_of("0123456789") == std::string::npos;
    };
    for (int town = 1; town <= townCount; ++town) {
        const std::string& line = lines[static_cast<std::size_t>(borderLines + town - 1)];
        ASSERT_EQ(line.size(), townLineLength) << line;
        const std::size_t closingQuote = line.find('"', 1);
        EXPECT_EQ(line[0], '"') << line;
        EXPECT_LE(closingQuote, 25u) << line;
        // Only spaces may stand between the closing quote and the comma at index 26. For Aalst the
        // quote is at index 6, which leaves 19 spaces; a quote at 25 leaves none.
        EXPECT_EQ(line.substr(closingQuote + 1, 26 - closingQuote - 1).find_first_not_of(' '), std::string::npos)
            << line;
        EXPECT_EQ(line[26], ',') << line;
        EXPECT_TRUE(digitsAt(line, 28, 4)) << line;
        EXPECT_EQ(line[31], ',') << line;
        EXPECT_TRUE(digitsAt(line, 33, 3)) << line;
        // The text after the longitude starts with a space and an apostrophe, and the number read
        // must end before it.
        EXPECT_EQ(line.substr(35, 2), " '") << line;
        EXPECT_EQ(line[37], town <= 70 ? '1' : '2') << line;
    }
}

TEST(BuiltInDataText, ReadsAsTheBorderAndTownTables) {
    DataReader data(builtInDataText(), alone);
    data.restartData();
    const auto border = expectedBorder();
    // One entry more than there are points, because the table is used from index 1; the town table
    // is the same.
    ASSERT_EQ(border.size(), static_cast<std::size_t>(borderPointCount + 1));
    for (int i = 1; i <= borderPointCount; ++i) {
        EXPECT_EQ(data.readDataNumber(), border[static_cast<std::size_t>(i)].latitude) << "point " << i;
        EXPECT_EQ(data.readDataNumber(), border[static_cast<std::size_t>(i)].longitude) << "point " << i;
    }
    const auto towns = expectedTowns();
    ASSERT_EQ(towns.size(), static_cast<std::size_t>(townCount + 1));
    for (int i = 1; i <= townCount; ++i) {
        const auto& town = towns[static_cast<std::size_t>(i)];
        EXPECT_EQ(data.readDataText(), town.name) << "town " << i;
        EXPECT_EQ(data.readDataNumber(), town.latitude) << town.name;
        EXPECT_EQ(data.readDataNumber(), town.longitude) << town.name;
    }
    // With every town read only the end-of-data byte is left, so this shows that no item remains.
    EXPECT_EQ(errorOf([&] { data.readDataNumber(); }), errorCode::outOfData);
}

TEST(BuiltInDataText, ItemsAtTheTurnsOfTheText) {
    DataReader data(builtInDataText(), alone);
    data.restartData();
    EXPECT_EQ(data.readDataNumber(), 5123);
    // Takes items 2 to 425. The border has 30 lines of 14 numbers and one of 6, so item 426 is its
    // last number and the first town's name follows.
    for (int item = 2; item < 426; ++item) data.readDataNumber();
    EXPECT_EQ(data.readDataNumber(), 321);
    EXPECT_EQ(data.readDataText(), "Aalst");
    EXPECT_EQ(data.readDataNumber(), 5056);
    EXPECT_EQ(data.readDataNumber(), 402);

    // The empty entry and the name already read make each index equal to the town's number.
    std::vector<std::string> names{"", "Aalst"};
    for (int town = 2; town <= townCount; ++town) {
        names.push_back(data.readDataText());
        // Both coordinates must be read to bring the position to the next name.
        data.readDataNumber();
        data.readDataNumber();
    }
    // Apostrophes, dots and spaces inside the quotes belong to the name.
    EXPECT_EQ(names[98], "Braine-l'Alleud");
    EXPECT_EQ(names[141], "Heist o.d. Berg");
    EXPECT_EQ(names[252], "Zwevegem");

    // The position stays at the end-of-data byte: every later read fails alike.
    EXPECT_EQ(errorOf([&] { data.readDataNumber(); }), errorCode::outOfData);
    EXPECT_EQ(errorOf([&] { data.readDataText(); }), errorCode::outOfData);
    EXPECT_EQ(errorOf([&] { data.readDataNumber(); }), errorCode::outOfData);

    // A restart must also work after the data has run out.
    data.restartData();
    EXPECT_EQ(data.readDataNumber(), 5123);
}

TEST(BuiltInDataText, ANameReadAsANumberIsASyntaxError) {
    DataReader data(builtInDataText(), alone);
    // A new reader starts at the first item without restartData. These reads use up the border's
    // 426 numbers, so the next item is a quoted name.
    for (int item = 0; item < 426; ++item) data.readDataNumber();
    EXPECT_EQ(errorOf([&] { data.readDataNumber(); }), errorCode::syntax);
}

// Each step reads a text ('T') or a number ('N'); the outcome is the text, the number, or the
// error code.
std::string outcome(DataReader& data, char step) {
    try {
        if (step == 'T') return data.readDataText();
        char number[32];
        // %g drops needless zeros, so -1.5E2 comes out as -150 and the table can hold plain texts.
        std::snprintf(number, sizeof number, "%g", data.readDataNumber());
        return number;
    } catch (const ServiceError& error) {
        return "error " + std::to_string(error.code);
    }
}

TEST(DataReader, ReadsItemsByTheRules) {
    struct Case {
        std::string text;
        std::string steps;
        std::vector<std::string> outcomes;
    };
    // A comma or carriage return ends an item, the return even inside quotes, and what follows a
    // closing quote is dropped. Unquoted text loses its leading spaces and tabs and its trailing
    // spaces, but keeps a trailing tab. An empty item reads as 0 or as an empty text. Nothing
    // after the end-of-data byte is read, and a text without that byte simply ends.
    const Case cases[] = {
        {"\"a b\" ,7\r\x1a", "TNN", {"a b", "7", "error 4"}},
        {"\" a \"junk,x\r", "TT", {" a ", "x"}},
        {"  12  ,  ab  \r\x1a", "NT", {"12", "ab"}},
        {"\t7\t,\tb\t\r", "NT", {"7", "b\t"}},
        {"\"ab\rcd\",5\x1a", "TTNN", {"ab", "cd\"", "5", "error 4"}},
        {"\"ab\"\x1a", "TT", {"ab", "error 4"}},
        {"\"ab\x1a", "TT", {"ab", "error 4"}},
        {"\"ab\" x\x1a", "TT", {"ab", "error 4"}},
        {"1,2", "NNN", {"1", "2", "error 4"}},
        {"x y", "TT", {"x y", "error 4"}},
        {"", "NT", {"error 4", "error 4"}},
        {",,3\r", "NNNN", {"0", "0", "3", "error 4"}},
        {",\r", "TTT", {"", "", "error 4"}},
        {"   \x1a", "NN", {"0", "error 4"}},
        {"5, \x1a", "NNN", {"5", "0", "error 4"}},
        {"402 '1\r", "N", {"402"}},
        {"abc,-1.5E2x\r", "NN", {"0", "-150"}},
        {"\"5\",5", "NN", {"error 2", "5"}},
        {"\x1a"
         "1,2",
         "NT",
         {"error 4", "error 4"}},
        {std::string("\xff\0\x01,z", 5), "TT", {std::string("\xff\0\x01", 3), "z"}},
    };
    for (const Case& c : cases) {
        DataReader data(c.text, alone);
        std::vector<std::string> outcomes;
        // All steps of a case use one reader, so the effect of a failure shows in the next
        // outcome: a quoted 5 read as a number gives error 2 and is passed over, while running out
        // gives error 4 again and again.
        for (const char step : c.steps) outcomes.push_back(outcome(data, step));
        EXPECT_EQ(outcomes, c.outcomes) << '"' << c.text << '"';
    }
}

TEST(DataReader, ArbitraryBytesRunOutWithoutReadingPastTheText) {
    // The fixed seed gives the same texts on every run with the same library, so a failure can be
    // repeated.
    std::mt19937 generator(1987);
    std::uniform_int_distribution<int> byte(0, 255);
    // Mostly the characters that steer the reader, so that short texts bring quotes, separators
    // and ends together far more often than random bytes do.
    const std::string alphabet = "\"\r\x1a, \t5a";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const int length = round % 40;
        for (int i = 0; i < length; ++i) {
            text += round % 2 ? static_cast<char>(byte(generator)) : alphabet[pick(generator)];
        }
        DataReader data(text, alone);
        // Every read before the end must use up at least one byte, so a text of 5 bytes allows at
        // most 5 of them, errors of syntax included. The loop gives up at one more than the
        // length, so a reader that stands still fails the test instead of hanging it.
        int reads = 0;
        while (reads <= length && outcome(data, reads % 3 ? 'T' : 'N') != "error 4") ++reads;
        EXPECT_LE(reads, length) << "a read that took nothing from the text";
    }
}

}  // namespace
}  // namespace korval

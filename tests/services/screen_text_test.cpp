/*
 * Checks text output in text mode and both graphics modes: placement, wrapping, scrolling, cursor
 * limits and number fields. Text is verified in up to three ways: the cells stored in the surface,
 * the glyph pixels drawn in graphics modes, and the writes reported to a watcher. The
 * parameterized fixture sets the mode before each test body, and pixel checks are skipped in text
 * mode, where the surface has no pixels.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "screen_test_support.h"
#include "services/screen.h"
#include "support/display_modes.h"

namespace korval {
namespace {

using testing::expectRefused;
using testing::litCount;
using testing::rowText;
using testing::sameSurface;
using testing::ScreenTest;

// One textWritten report, with the row and column where the text really began. The comparison and
// the output operator let whole logs be compared and printed on failure.
struct Write {
    int row;
    int column;
    std::string text;
    bool operator==(const Write&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Write& w) {
    return out << w.row << ", " << w.column << ": \"" << w.text << '"';
}

class WriteLog : public ScreenWatcher {
public:
    void textWritten(int row, int column, std::string_view text) override {
        // The text is copied because a string_view doesn't own its characters and the log is read
        // after the call has returned.
        writes.push_back({row, column, std::string(text)});
    }
    std::vector<Write> writes;
};

// The glyph's pixel at (x, y) of its cell in a graphics mode.
bool glyphPixel(DisplayMode mode, char c, int x, int y) {
    const auto code = static_cast<unsigned char>(c);
    if (mode == mode640x200) return (glyph8x8(code)[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
    return (glyph9x14(code)[static_cast<std::size_t>(y)] >> (8 - x)) & 1;
}

// Whether the cell shows exactly the glyph, as far as the screen reaches.
bool cellShows(const DisplaySurface& s, int row, int column, char c) {
    const DisplayModeInfo& info = graphicsModeInfo(s.mode);
    // Row 25 at 720x348 starts at pixel row 24 × 14 = 336, so only 12 of its 14 glyph rows exist;
    // the second condition stops there.
    for (int y = 0; y < info.cellHeight && (row - 1) * info.cellHeight + y < s.height; ++y) {
        for (int x = 0; x < info.cellWidth; ++x) {
            const bool lit = s.pixel((column - 1) * info.cellWidth + x, (row - 1) * info.cellHeight + y) != 0;
            if (lit != glyphPixel(s.mode, c, x, y)) return false;
        }
    }
    return true;
}

// Builds the expected 80-character row with the text at a column counted from 1. The text must
// fit, because replace would otherwise make the string longer than 80.
std::string padded(const std::string& text, int column) {
    std::string row(80, ' ');
    row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
    return row;
}

class ScreenTextInEveryMode : public ::testing::TestWithParam<DisplayMode> {
protected:
    ScreenTextInEveryMode() { t.screen.setDisplayMode(GetParam()); }
    bool graphics() const { return GetParam() != DisplayMode::text; }
    ScreenTest t;
};

INSTANTIATE_TEST_SUITE_P(Modes, ScreenTextInEveryMode, ::testing::Values(DisplayMode::text, mode640x200, mode720x348));

TEST_P(ScreenTextInEveryMode, WriteAtPlacesTheTextAndMovesTheCursorOn) {
    // The cursor is switched on first so that the check below can notice if writing leaves it
    // visible.
    t.screen.setCursorVisible(true);
    t.screen.writeAt(3, 13, "KORVAL");
    EXPECT_EQ(rowText(t.surface(), 3), padded("KORVAL", 13));
    EXPECT_EQ(t.surface().cursorRow, 3);
    // Six characters from column 13 leave the cursor at 13 + 6 = 19.
    EXPECT_EQ(t.surface().cursorColumn, 19);
    EXPECT_FALSE(t.surface().cursorVisible);
    if (graphics()) {
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(cellShows(t.surface(), 3, 13 + i, "KORVAL"[i])) << i;
    } else {
        EXPECT_TRUE(t.surface().pixels.empty());
    }
}

TEST_P(ScreenTextInEveryMode, ALongTextStartsOnTheNextRow) {
    WriteLog log;
    t.screen.watch(&log);
    t.screen.writeAt(5, 76, "123456");  // one more than the 5 places left
    t.screen.writeAt(6, 75, "abcdef");  // fits exactly
    // Detaching keeps the screen from holding a pointer to the local log, and keeps the later "z"
    // out of it.
    t.screen.watch(nullptr);
    EXPECT_EQ(rowText(t.surface(), 5), std::string(80, ' '));
    // The moved text fills columns 1 to 6, blanks follow up to column 74, and "abcdef" takes 75 to
    // 80.
    EXPECT_EQ(rowText(t.surface(), 6), padded("123456", 1).substr(0, 74) + "abcdef");
    // The log shows the position after the move, (6, 1), not the requested (5, 76).
    EXPECT_EQ(log.writes, (std::vector<Write>{{6, 1, "123456"}, {6, 75, "abcdef"}}));
    // Past column 80 the cursor waits for the next character, which goes below.
    EXPECT_EQ(t.surface().cursorColumn, 81);
    t.screen.writeText("z");
    EXPECT_EQ(rowText(t.surface(), 7), padded("z", 1));
    EXPECT_EQ(t.surface().cursorColumn, 2);
}

TEST_P(ScreenTextInEveryMode, TextsLongerThanARowGoOnBelow) {
    // These 90 characters fit on no single row, so the text isn't moved down. It starts where
    // asked, fills the 70 places from column 11 and leaves 20 characters for row 3.
    const std::string text = std::string(70, 'a') + std::string(20, 'b');
    WriteLog log;
    t.screen.watch(&log);
    t.screen.writeAt(2, 11, text);
    t.screen.watch(nullptr);
    EXPECT_EQ(rowText(t.surface(), 2), std::string(10, ' ') + text.substr(0, 70));
    EXPECT_EQ(rowText(t.surface(), 3), padded(std::string(20, 'b'), 1));
    if (graphics()) {
        EXPECT_TRUE(cellShows(t.surface(), 3, 1, 'b'));
        EXPECT_TRUE(cellShows(t.surface(), 3, 20, 'b'));
    }
    // The watcher gets one report for the whole text, although it covers two rows.
    EXPECT_EQ(log.writes, (std::vector<Write>{{2, 11, text}}));
}

TEST_P(ScreenTextInEveryMode, ALineEndOnTheLastRowsScrollsAllButRow25) {
    for (int row = 1; row <= 25; ++row) t.screen.writeAt(row, 1, "row " + std::to_string(row));
    // The column doesn't matter for the line end; row 24 does, since it is the last row that
    // scrolls.
    t.screen.moveTextCursor(24, 10);
    t.screen.writeNewLine();
    EXPECT_EQ(t.surface().cursorRow, 24);
    EXPECT_EQ(t.surface().cursorColumn, 1);
    EXPECT_EQ(rowText(t.surface(), 1), padded("row 2", 1));
    EXPECT_EQ(rowText(t.surface(), 23), padded("row 24", 1));
    EXPECT_EQ(rowText(t.surface(), 24), std::string(80, ' '));
    EXPECT_EQ(rowText(t.surface(), 25), padded("row 25", 1));
    if (graphics()) {
        EXPECT_TRUE(cellShows(t.surface(), 1, 5, '2'));
        EXPECT_TRUE(cellShows(t.surface(), 23, 6, '4'));
        EXPECT_TRUE(cellShows(t.surface(), 24, 1, ' '));
        EXPECT_TRUE(cellShows(t.surface(), 25, 6, '5'));
    }
    // From row 25 the same: the cursor goes to row 24.
    t.screen.writeAt(25, 78, "wrap");
    EXPECT_EQ(rowText(t.surface(), 24), padded("wrap", 1));
    EXPECT_EQ(rowText(t.surface(), 23), std::string(80, ' '));
    EXPECT_EQ(rowText(t.surface(), 22), padded("row 24", 1));
    EXPECT_EQ(rowText(t.surface(), 25), padded("row 25", 1));
}

TEST_P(ScreenTextInEveryMode, TheCursorStaysOnTheGrid) {
    t.screen.moveTextCursor(25, 80);
    const DisplaySurface before = t.surface();
    // Each pair is one step outside one edge of the 25 by 80 grid.
    for (const auto& cell : {std::pair{0, 1}, std::pair{26, 1}, std::pair{1, 0}, std::pair{1, 81}}) {
        expectRefused([&] { t.screen.moveTextCursor(cell.first, cell.second); });
        EXPECT_TRUE(sameSurface(t.surface(), before));
    }
}

TEST(ScreenText, ACharacterSetsItsWholeCell) {
    for (const DisplayMode mode : {mode640x200, mode720x348}) {
        ScreenTest t;
        t.screen.setDisplayMode(mode);
        // Lit pixels behind the text show that a character also clears the unlit pixels of its
        // cell; even a space does.
        t.screen.fillBox({0, 0}, {100, 100});
        t.screen.writeAt(2, 2, "A ");
        EXPECT_TRUE(cellShows(t.surface(), 2, 2, 'A')) << mode;
        EXPECT_TRUE(cellShows(t.surface(), 2, 3, ' ')) << mode;
        EXPECT_TRUE(t.surface().pixel(0, 0)) << mode;
    }
}

TEST(ScreenText, EveryCodeTakesOneCell) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    // The list of characters keeps the leading zero code, which would end a C string. None of the
    // control codes moves the cursor specially: six codes lead from column 1 to 7.
    const std::string text{'\0', '\t', '\n', '\r', static_cast<char>(200), 'x'};
    t.screen.writeAt(4, 1, text);
    EXPECT_EQ(t.surface().cursorRow, 4);
    EXPECT_EQ(t.surface().cursorColumn, 7);
    EXPECT_EQ(rowText(t.surface(), 4).substr(0, 6), text);
}

TEST(ScreenText, Row25OfTheTallScreenShowsTwelveGlyphRows) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    t.screen.fillBox({0, 300}, {719, 347});
    t.screen.writeAt(25, 3, "Druk op ESCAPE");
    EXPECT_EQ(rowText(t.surface(), 25), padded("Druk op ESCAPE", 3));
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(cellShows(t.surface(), 25, 3 + i, "Druk op ESCAPE"[i])) << i;
    // Row 24 above it is left alone.
    EXPECT_TRUE(t.surface().pixel(20, 335));
}

TEST(ScreenNumberFields, RightAlignedInTheirPlaces) {
    struct Case {
        const char* format;
        double n;
        const char* shown;
    };
    // The number is rounded half to even and right-aligned in the places marked by the trailing #
    // signs. A minus sign takes a place too: -12 fits "###" but not "##". A number that is too
    // wide is shown in full after a %, and -0.4 rounds to 0 without a sign.
    const Case cases[] = {
        {"Score :####", 0, "Score :   0"},
        {"Tijd  : ###", -1, "Tijd  :  -1"},
        {"Niveau: ##", 1, "Niveau:  1"},
        {"##", 123, "%123"},
        {"###", -12, "-12"},
        {"##", -12, "%-12"},
        {"#", 2.5, "2"},
        {"#", 3.5, "4"},
        {"##", -0.4, " 0"},
        {"Tijd  : ###", 150, "Tijd  : 150"},
        {"a#", 99999, "a%99999"},
    };
    for (const Case& c : cases) {
        ScreenTest t;
        WriteLog log;
        t.screen.watch(&log);
        t.screen.writeNumberFieldAt(2, 67, c.format, c.n);
        t.screen.watch(nullptr);
        EXPECT_EQ(log.writes, (std::vector<Write>{{2, 67, c.shown}})) << c.format << " with " << c.n;
    }
}

TEST(ScreenNumberFields, AFormatNeedsPlacesAtItsEnd) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    const DisplaySurface before = t.surface();
    // The # signs must form a single run that ends the format, so text or even a space after them
    // is refused, as is a format without any.
    for (const char* format : {"", "Score", "##a", "#a#", "Score :#### "}) {
        expectRefused([&] { t.screen.writeNumberField(format, 1); });
        EXPECT_TRUE(sameSurface(t.surface(), before)) << '"' << format << '"';
    }
}

}  // namespace
}  // namespace korval

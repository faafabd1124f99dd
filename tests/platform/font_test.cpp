/*
 * Checks the glyph bitmaps of two character cells, 8x8 and 9x14, by walking the character codes
 * through one shared table of cells. A small adapter turns each font function's result into a
 * plain list of row bits, so the same loops serve both sizes. The tests ask which codes draw
 * something, whether two glyphs coincide, and which columns and rows the drawing may touch.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string_view>
#include <vector>

namespace korval {
namespace {

constexpr unsigned char kFirstPrintable = '!';
constexpr unsigned char kLastPrintable = '~';

struct Cell {
    const char* name;
    std::vector<unsigned> (*rows)(unsigned char code);
    unsigned width;
};

// The font function is a template argument, so each instance is an ordinary function whose address
// fits the table, whatever row container the font returns.
template <auto glyph>
std::vector<unsigned> rowsOf(unsigned char code) {
    const auto rows = glyph(code);
    return {rows.begin(), rows.end()};
}

const Cell kCells[] = {
    {"8x8", &rowsOf<glyph8x8>, 8},
    {"9x14", &rowsOf<glyph9x14>, 9},
};

bool isPrintable(unsigned code) { return code >= kFirstPrintable && code <= kLastPrintable; }

bool isBlank(const std::vector<unsigned>& rows) {
    for (unsigned row : rows)
        if (row != 0) return false;
    return true;
}

TEST(Font, PrintableCharactersHaveGlyphsAndAllOtherCodesAreBlank) {
    // The counter is wider than a character: an unsigned char could never exceed 255, and the loop
    // would not end.
    for (const Cell& cell : kCells)
        for (unsigned code = 0; code <= 255; ++code)
            EXPECT_EQ(isBlank(cell.rows(static_cast<unsigned char>(code))), !isPrintable(code))
                << cell.name << " code " << code;
}

TEST(Font, NoTwoPrintableGlyphsAreAlike) {
    for (const Cell& cell : kCells) {
        std::set<std::vector<unsigned>> seen;
        for (unsigned code = kFirstPrintable; code <= kLastPrintable; ++code)
            EXPECT_TRUE(seen.insert(cell.rows(static_cast<unsigned char>(code))).second)
                << cell.name << " '" << static_cast<char>(code) << "' repeats an earlier glyph";
    }
}

TEST(Font, GlyphsStayInTheirCellAndLeaveTheRightmostColumnBlank) {
    for (const Cell& cell : kCells) {
        // Bit 0 is the rightmost column. For width 8 the mask is 0xFF without bit 0, 0xFE; for
        // width 9 it is 0x1FE.
        const unsigned drawnColumns = ((1u << cell.width) - 1) & ~1u;
        for (unsigned code = kFirstPrintable; code <= kLastPrintable; ++code)
            for (unsigned row : cell.rows(static_cast<unsigned char>(code)))
                EXPECT_EQ(row & ~drawnColumns, 0u) << cell.name << " '" << static_cast<char>(code) << "'";
    }
}

// The bottom text row of the 720x348 screen shows only the top twelve rows of its 9x14 cells, so
// there only the descenders of g, j, p, q and y may reach below them.
TEST(Font, OnlyDescendersReachTheBottomRowsOfTheCell) {
    struct Case {
        const Cell& cell;
        std::size_t firstBottomRow;
        std::string_view descenders;
    };
    const Case cases[] = {
        {kCells[0], 7, ",;_gjpqy"},
        {kCells[1], 12, "gjpqy"},
    };
    for (const Case& c : cases)
        for (unsigned code = kFirstPrintable; code <= kLastPrintable; ++code) {
            // Kept in a variable because both iterators below must come from the same vector.
            const std::vector<unsigned> rows = c.cell.rows(static_cast<unsigned char>(code));
            const bool reachesBottom = !isBlank({rows.begin() + c.firstBottomRow, rows.end()});
            EXPECT_EQ(reachesBottom, c.descenders.find(static_cast<char>(code)) != std::string_view::npos)
                << c.cell.name << " '" << static_cast<char>(code) << "'";
        }
}

}  // namespace
}  // namespace korval

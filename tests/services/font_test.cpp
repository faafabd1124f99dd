/*
 * Checks the shapes in the font by rule rather than against stored pictures: which codes have a
 * glyph, that no two look alike, and which columns and rows of the cell stay empty. The general
 * tests run over a table of cell sizes, while the descender test reads the 8x8 glyphs directly.
 */
#include "services/font.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

namespace korval {
namespace {

// The range starts after the space, so a space counts among the blank codes.
constexpr unsigned char kFirstPrintable = '!';
constexpr unsigned char kLastPrintable = '~';

// A cell size under test: its rows come through a plain function pointer, so fonts with other row
// types or heights can share the same loops.
struct Cell {
    const char* name;
    std::vector<unsigned> (*rows)(unsigned char code);
    unsigned width;
};

// Wraps a glyph function as one that returns a vector of unsigned, the common form the table
// needs.
template <auto glyph>
std::vector<unsigned> rowsOf(unsigned char code) {
    const auto rows = glyph(code);
    return {rows.begin(), rows.end()};
}

const Cell kCells[] = {
    {"8x8", &rowsOf<glyph8x8>, 8},
};

bool isPrintable(unsigned code) { return code >= kFirstPrintable && code <= kLastPrintable; }

bool isBlank(const std::vector<unsigned>& rows) {
    for (unsigned row : rows)
        if (row != 0) return false;
    return true;
}

TEST(Font, PrintableCharactersHaveGlyphsAndAllOtherCodesAreBlank) {
    for (const Cell& cell : kCells)
        for (unsigned code = 0; code <= 255; ++code)
            EXPECT_EQ(isBlank(cell.rows(static_cast<unsigned char>(code))), !isPrintable(code))
                << cell.name << " code " << code;
}

TEST(Font, NoTwoPrintableGlyphsAreAlike) {
    for (const Cell& cell : kCells) {
        std::set<std::vector<unsigned>> seen;
        // The set's insert reports false for rows already seen, which marks a repeated glyph.
        for (unsigned code = kFirstPrintable; code <= kLastPrintable; ++code)
            EXPECT_TRUE(seen.insert(cell.rows(static_cast<unsigned char>(code))).second)
                << cell.name << " '" << static_cast<char>(code) << "' repeats an earlier glyph";
    }
}

TEST(Font, GlyphsStayInTheirCellAndLeaveTheRightmostColumnBlank) {
    for (const Cell& cell : kCells) {
        // For a width of 8 the mask is 0xFE: bit 0 is the rightmost column, kept blank to separate
        // neighbouring letters, and bits above the width are refused too.
        const unsigned drawnColumns = ((1u << cell.width) - 1) & ~1u;
        for (unsigned code = kFirstPrintable; code <= kLastPrintable; ++code)
            for (unsigned row : cell.rows(static_cast<unsigned char>(code)))
                EXPECT_EQ(row & ~drawnColumns, 0u) << cell.name << " '" << static_cast<char>(code) << "'";
    }
}

TEST(Font, OnlyDescendersReachTheBottomRowOfThe8x8Cell) {
    constexpr std::string_view descenders = ",;_gjpqy";
    for (unsigned code = kFirstPrintable; code <= kLastPrintable; ++code) {
        const bool descends = descenders.find(static_cast<char>(code)) != std::string_view::npos;
        // Works in both directions: a listed character that misses the bottom row fails as well.
        EXPECT_EQ(glyph8x8(static_cast<unsigned char>(code))[7] != 0, descends)
            << "'" << static_cast<char>(code) << "'";
    }
}

}  // namespace
}  // namespace korval

/*
 * Paints display surfaces into pictures and compares the result pixel by pixel with the font
 * tables. The expected pixels come straight from the glyph rows through glyphBit, so the painter
 * is checked against the font and not against itself. Text tests start from a screen of spaces and
 * place a few characters; the graphics test expects the surface's own pixels back. The last test
 * calls paintGlyph directly on a bare buffer to check clipping.
 */
#include "platform/screen_picture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "platform/font.h"

namespace korval {
namespace {

// The glyph's own pixel at (x, y) of its cell.
bool glyphBit(CellFont font, char c, int x, int y) {
    // A plain char may be signed, so codes above 127 would otherwise become negative indexes.
    const auto code = static_cast<unsigned char>(c);
    // The leftmost pixel is the row's highest bit: bit 7 here, bit 8 in the nine-wide font below.
    if (font == CellFont::cells8x8) return (glyph8x8(code)[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
    return (glyph9x14(code)[static_cast<std::size_t>(y)] >> (8 - x)) & 1;
}

std::size_t litPixels(const ScreenPicture& picture) {
    return static_cast<std::size_t>(std::count(picture.lit, picture.lit + picture.width * picture.height, 1));
}

std::size_t glyphPixels(CellFont font, char c) {
    std::size_t lit = 0;
    const CellSize cell = cellSize(font);
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) lit += glyphBit(font, c, x, y) ? 1 : 0;
    }
    return lit;
}

DisplaySurface textScreen() {
    DisplaySurface display;
    for (auto& row : display.textCells) row.fill(' ');
    return display;
}

TEST(ScreenPicture, TextModeDrawsEachCellsGlyphInTheAdaptersFont) {
    struct Case {
        CellFont font;
        int width;
        int height;
    };
    // Both sizes are 80 columns by 25 rows of cells: 80 * 9 by 25 * 14, and 80 * 8 by 25 * 8.
    for (const Case c : {Case{CellFont::cells9x14, 720, 350}, Case{CellFont::cells8x8, 640, 200}}) {
        DisplaySurface display = textScreen();
        display.textCells[1][2] = 'K';
        display.textCells[24][79] = '9';
        ScreenPainter painter;
        const ScreenPicture picture = painter.paint(display, c.font);
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        EXPECT_TRUE(picture.textMode);
        EXPECT_EQ(picture.cells, &display.textCells);

        const CellSize cell = cellSize(c.font);
        const auto showsGlyph = [&](int row, int column, char character) {
            for (int y = 0; y < cell.height; ++y) {
                for (int x = 0; x < cell.width; ++x) {
                    // For row 1, column 2 in 9x14 cells, the top left pixel is at 14 * 720 + 18 =
                    // 10098.
                    const std::size_t at =
                        static_cast<std::size_t>((row * cell.height + y) * picture.width + column * cell.width + x);
                    if (picture.lit[at] != (glyphBit(c.font, character, x, y) ? 1 : 0)) return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(showsGlyph(1, 2, 'K'));
        EXPECT_TRUE(showsGlyph(24, 79, '9'));
        // An empty glyph would let the comparisons pass with nothing drawn.
        EXPECT_GT(glyphPixels(c.font, 'K'), 0u);
        EXPECT_EQ(litPixels(picture), glyphPixels(c.font, 'K') + glyphPixels(c.font, '9'));  // blank cells stay dark
    }
}

TEST(ScreenPicture, GraphicsAreShownAsTheyAre) {
    DisplaySurface display;
    display.mode = DisplayMode::graphics640x200;
    display.width = 640;
    display.height = 200;
    display.pixels.assign(640 * 200, 0);
    display.pixels[641] = 1;
    ScreenPainter painter;
    const ScreenPicture picture = painter.paint(display, CellFont::cells9x14);
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 200);
    // The same address, not equal contents: the picture borrows the surface's pixels, so the
    // surface must outlive it.
    EXPECT_EQ(picture.lit, display.pixels.data());
    EXPECT_FALSE(picture.textMode);
}

TEST(ScreenPicture, TextModeTakesTheFontOfTheAdapter) {
    EXPECT_EQ(textModeFont(true, false), CellFont::cells9x14);
    // With both flags set, the first one decides.
    EXPECT_EQ(textModeFont(true, true), CellFont::cells9x14);
    EXPECT_EQ(textModeFont(false, true), CellFont::cells8x8);
    EXPECT_EQ(textModeFont(false, false), CellFont::cells9x14);  // a text-only adapter is a monochrome one
}

TEST(ScreenPicture, AGlyphCutByTheScreensEdgeSetsOnlyItsLinesOnTheScreen) {
    const CellSize cell = cellSize(CellFont::cells9x14);
    constexpr int visibleLines = 12;
    // 7 is neither lit nor dark, so a pixel that was never written stays recognisable.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(cell.width * cell.height), 7);
    paintGlyph(CellFont::cells9x14, 'g', pixels.data(), static_cast<std::size_t>(cell.width), visibleLines);
    for (int y = 0; y < cell.height; ++y) {
        for (int x = 0; x < cell.width; ++x) {
            const std::uint8_t pixel = pixels[static_cast<std::size_t>(y * cell.width + x)];
            if (y < visibleLines) {
                EXPECT_EQ(pixel, glyphBit(CellFont::cells9x14, 'g', x, y) ? 1 : 0) << x << "," << y;
            } else {
                EXPECT_EQ(pixel, 7) << "beyond the edge: " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace korval

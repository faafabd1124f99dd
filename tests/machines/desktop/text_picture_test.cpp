/*
 * Puts two characters on an otherwise blank text screen, draws it as one byte per pixel and holds
 * the picture against the font. The two cells are compared bit for bit, and the count of lit
 * pixels over the whole picture shows that nothing else was drawn.
 */
#include "machines/desktop/text_picture.h"

#include <gtest/gtest.h>

#include "services/font.h"

namespace korval {
namespace {

TEST(TextPicture, DrawsEachCellsGlyphInItsPlace) {
    DisplaySurface display;
    for (auto& row : display.textCells) row.fill(' ');
    display.textCells[1][2] = 'K';
    display.textCells[24][79] = '9';
    std::vector<std::uint8_t> picture;
    drawTextPicture(display, picture);
    ASSERT_EQ(picture.size(), static_cast<std::size_t>(720 * 350));

    const auto litInCell = [&](int row, int column, char c) {
        const auto glyph = glyph9x14(static_cast<unsigned char>(c));
        for (int line = 0; line < 14; ++line) {
            for (int x = 0; x < 9; ++x) {
                const bool lit = (glyph[line] >> (8 - x)) & 1;
                const std::size_t at = static_cast<std::size_t>((row * 14 + line) * 720 + column * 9 + x);
                if (picture[at] != (lit ? 1 : 0)) return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(litInCell(1, 2, 'K'));
    EXPECT_TRUE(litInCell(24, 79, '9'));
    std::size_t lit = 0;
    for (const auto pixel : picture) lit += pixel;
    std::size_t glyphPixels = 0;
    for (const char c : {'K', '9'}) {
        for (const auto line : glyph9x14(static_cast<unsigned char>(c))) glyphPixels += static_cast<std::size_t>(__builtin_popcount(line));
    }
    EXPECT_GT(glyphPixels, 0u);
    EXPECT_EQ(lit, glyphPixels);  // blank cells stay dark
}

}  // namespace
}  // namespace korval

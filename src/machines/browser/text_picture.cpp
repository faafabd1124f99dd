/*
 * Turns the character cells of a display into a picture of one byte a pixel. drawTextPicture
 * chooses the font by the cell height of the graphics screen, and drawCells sizes the picture and
 * copies the glyphs' bits into it.
 */
#include "machines/browser/text_picture.h"

#include <tuple>

#include "services/font.h"
#include "services/screen.h"

namespace korval {

namespace {

constexpr int smallGlyphHeight = static_cast<int>(std::tuple_size_v<decltype(glyph8x8(0))>);

template <typename Glyph>
void drawCells(const DisplaySurface& display, int cellWidth, int cellHeight, Glyph glyphOf, TextPicture& picture) {
    picture.width = textColumns * cellWidth;
    picture.height = textRows * cellHeight;
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
    // A glyph's line keeps its leftmost pixel in the highest of its cellWidth low bits: 0x80 for 8
    // pixels, 0x100 for 9.
    const unsigned leftmostBit = 1u << (cellWidth - 1);
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            const auto glyph = glyphOf(static_cast<unsigned char>(display.textCells[row][column]));
            for (int line = 0; line < cellHeight; ++line) {
                const std::size_t start = static_cast<std::size_t>(row * cellHeight + line) * static_cast<std::size_t>(picture.width) +
                                          static_cast<std::size_t>(column * cellWidth);
                for (int x = 0; x < cellWidth; ++x) {
                    picture.pixels[start + static_cast<std::size_t>(x)] = (glyph[line] & (leftmostBit >> x)) ? 1 : 0;
                }
            }
        }
    }
}

}  // namespace

void drawTextPicture(const DisplaySurface& display, int graphicsMode, TextPicture& picture) {
    const DisplayModeInfo& screen = graphicsModeInfo(graphicsMode);
    if (screen.cellHeight == smallGlyphHeight) {
        drawCells(display, screen.cellWidth, screen.cellHeight, glyph8x8, picture);
    } else {
        drawCells(display, screen.cellWidth, screen.cellHeight, glyph9x14, picture);
    }
}

}  // namespace korval

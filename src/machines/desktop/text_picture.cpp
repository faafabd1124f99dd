/*
 * Draws the text screen by looking up the glyph of each character cell and spreading its bits over
 * the picture, one byte a pixel.
 */
#include "machines/desktop/text_picture.h"

#include "services/font.h"

namespace korval {

namespace {
// Bit 8 for cells 9 wide; shifted right by x, it picks the pixel x places from the left.
constexpr unsigned leftmostGlyphBit = 1u << (textCellWidth - 1);
}

void drawTextPicture(const DisplaySurface& display, std::vector<std::uint8_t>& picture) {
    picture.assign(static_cast<std::size_t>(textPictureWidth) * textPictureHeight, 0);
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            // Where char is signed, codes from 128 up would otherwise be negative.
            const auto glyph = glyph9x14(static_cast<unsigned char>(display.textCells[row][column]));
            for (int line = 0; line < textCellHeight; ++line) {
                std::uint8_t* out = picture.data() +
                                    static_cast<std::size_t>(row * textCellHeight + line) * textPictureWidth +
                                    static_cast<std::size_t>(column * textCellWidth);
                for (int x = 0; x < textCellWidth; ++x) out[x] = (glyph[line] & (leftmostGlyphBit >> x)) ? 1 : 0;
            }
        }
    }
}

}  // namespace korval

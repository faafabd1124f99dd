/*
 * Turns a display surface into one byte per pixel for a machine to show. Graphics pixels are
 * passed on by pointer, while text mode is drawn cell by cell into the painter's own buffer. Both
 * cell sizes share one row painter, which differs only in the width it is given.
 */
#include "platform/screen_picture.h"

#include <algorithm>

#include "platform/font.h"

namespace korval {

namespace {

template <typename Rows>
void paintRows(const Rows& rows, int width, std::uint8_t* topLeft, std::size_t pitch, int lines) {
    // A row's leftmost pixel is bit width - 1: at width 9 the mask starts at 256, and x = 8 tests
    // bit 0.
    const unsigned leftmostBit = 1u << (width - 1);
    for (int line = 0; line < lines; ++line) {
        std::uint8_t* out = topLeft + static_cast<std::size_t>(line) * pitch;
        const unsigned bits = rows[static_cast<std::size_t>(line)];
        for (int x = 0; x < width; ++x) out[x] = (bits & (leftmostBit >> x)) != 0 ? 1 : 0;
    }
}
}  // namespace

CellFont textModeFont(bool offers720x348, bool offers640x200) {
    // Only the colour adapter alone gives 8x8; offering both modes, or neither, gives 9x14.
    return offers640x200 && !offers720x348 ? CellFont::cells8x8 : CellFont::cells9x14;
}

void paintGlyph(CellFont font, unsigned char code, std::uint8_t* cellTopLeft, std::size_t pitch, int lines) {
    const CellSize cell = cellSize(font);
    // Keeps a cut cell from reading past the glyph's last row; zero or fewer lines paint nothing.
    lines = std::clamp(lines, 0, cell.height);
    if (font == CellFont::cells8x8) {
        paintRows(glyph8x8(code), cell.width, cellTopLeft, pitch, lines);
    } else {
        paintRows(glyph9x14(code), cell.width, cellTopLeft, pitch, lines);
    }
}

ScreenPicture ScreenPainter::paint(const DisplaySurface& display, CellFont textFont) {
    if (display.isGraphics()) {
        return ScreenPicture{display.width, display.height, display.pixels.data(), false, &display.textCells};
    }
    const CellSize cell = cellSize(textFont);
    const int width = textColumns * cell.width;
    const int height = textRows * cell.height;
    // No clearing is needed, as the cells tile the whole buffer and paintRows writes the unlit
    // pixels too.
    text_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto pitch = static_cast<std::size_t>(width);
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            const auto code = static_cast<unsigned char>(
                display.textCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]);
            std::uint8_t* cellTopLeft = text_.data() + static_cast<std::size_t>(row * cell.height) * pitch +
                                        static_cast<std::size_t>(column * cell.width);
            paintGlyph(textFont, code, cellTopLeft, pitch, cell.height);
        }
    }
    return ScreenPicture{width, height, text_.data(), true, &display.textCells};
}

}  // namespace korval

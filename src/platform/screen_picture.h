#pragma once
// The picture of the screen as its adapter shows it: a graphics mode's pixels as they are, text
// mode's character grid drawn in the adapter's own font. One glyph painter serves the graphics
// modes' text and the text mode alike.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/display_surface.h"

namespace korval {

// The character cells of the adapters: 8x8 on the colour adapter (its 640x200 graphics and its
// 640x200 text), 9x14 on the monochrome one (its 720x348 graphics and its 720x350 text).
enum class CellFont { cells8x8, cells9x14 };

struct CellSize {
    int width;
    int height;
};
constexpr CellSize cellSize(CellFont font) { return font == CellFont::cells8x8 ? CellSize{8, 8} : CellSize{9, 14}; }

// The font text mode shows in: the monochrome adapter's, unless the machine has only the colour
// adapter. A machine without graphics has a monochrome text adapter.
CellFont textModeFont(bool offers720x348, bool offers640x200);

// Sets the cell of `code` into a picture of one byte a pixel, `pitch` bytes a row, from the cell's
// top-left pixel: glyph pixels 1, the others 0. Only the cell's first `lines` lines are set, for a
// cell that the screen's edge cuts.
void paintGlyph(CellFont font, unsigned char code, std::uint8_t* cellTopLeft, std::size_t pitch, int lines);

// What a machine shows: one byte a pixel from the top-left, 1 lit. It points into the display or
// into the painter that made it, and is good until either changes.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    const std::uint8_t* lit = nullptr;
    bool textMode = false;  // shown in the text mode's grey rather than the phosphor's colour
    const TextCells* cells = nullptr;  // the characters on the screen, for a machine that reads them
};

class ScreenPainter {
public:
    ScreenPicture paint(const DisplaySurface& display, CellFont textFont);

private:
    std::vector<std::uint8_t> text_;
};

}  // namespace korval

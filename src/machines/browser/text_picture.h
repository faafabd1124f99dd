#pragma once
// The 80x25 text screen as a picture, in the character cells of the chosen screen: 9x14 on the
// 720x348 screen (a 720x350 picture), 8x8 on the 640x200 screen (640x200).

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace korval {

struct TextPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // one byte a pixel from the top-left, 1 where a glyph is lit
};

// The text cells of `display` drawn with the glyphs of the screen that offers `graphicsMode`.
void drawTextPicture(const DisplaySurface& display, int graphicsMode, TextPicture& picture);

}  // namespace korval

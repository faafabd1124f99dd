#pragma once
// The character glyphs of the text grid over graphics: 8x8 cells on the 640x200 screen, 9x14 cells
// on the 720x348 screen. Codes without a glyph are blank.

#include <array>
#include <cstdint>

namespace korval {

// Eight rows from the top; bit 7 of a row is its leftmost pixel.
std::array<std::uint8_t, 8> glyph8x8(unsigned char code);
// Fourteen rows from the top; bit 8 of a row is its leftmost of nine pixels.
std::array<std::uint16_t, 14> glyph9x14(unsigned char code);

}  // namespace korval

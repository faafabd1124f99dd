#include "services/font.h"

namespace korval {

// Placeholder glyphs until the font lands: a box for every printable character.
std::array<std::uint8_t, 8> glyph8x8(unsigned char code) {
    if (code <= ' ' || code > '~') return {};
    return {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};
}

std::array<std::uint16_t, 14> glyph9x14(unsigned char code) {
    if (code <= ' ' || code > '~') return {};
    return {0, 0, 0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE, 0, 0, 0};
}

}  // namespace korval

#include "services/font.h"

namespace korval {

// Placeholder glyphs of the 9x14 cell until it is drawn: a box for every printable character.
std::array<std::uint16_t, 14> glyph9x14(unsigned char code) {
    if (code <= ' ' || code > '~') return {};
    return {0, 0, 0xFE, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0x82, 0xFE, 0, 0, 0};
}

}  // namespace korval

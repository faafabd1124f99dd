/*
 * Draws the cross and the dot at coordinates kept in the program state, both through one helper
 * that centres a sprite.
 */
#include "game/sprites.h"

#include <cstdint>

#include "display/graphics_startup.h"
#include "state/program.h"

namespace korval {

namespace {
// putImage gets the point half a side left of x and half a side beyond y.
void putSpriteCentredOn(Program& program, const SpriteImage& sprite, std::int16_t x, std::int16_t y) {
    program.screen.putImage({x - spriteHalfSide, y + spriteHalfSide}, sprite);
}
}  // namespace

void putCursor(Program& program) {
    const auto& state = program.state;
    putSpriteCentredOn(program, state.cursorSprite, state.cursorX, state.cursorY);
}

void putTownDot(Program& program) {
    const auto& state = program.state;
    putSpriteCentredOn(program, state.townDotSprite, state.targetX, state.targetY);
}

}  // namespace korval

#include "game/sprites.h"

#include <cstdint>

#include "app/program.h"

namespace korval {

namespace {
// A sprite is captured from a square 10 units wide centred on its position and is put by its
// top-left corner.
constexpr double halfSpriteSize = 5;

void putSpriteCentredOn(Program& program, const SpriteImage& sprite, std::int16_t x, std::int16_t y) {
    program.screen.putImage({x - halfSpriteSize, y + halfSpriteSize}, sprite);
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

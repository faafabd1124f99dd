#pragma once
// Putting the two sprites over the map. Both combine with the screen by XOR, so a second put at
// the same point takes a sprite off again and restores what lay beneath.

namespace korval {

struct Program;

// The cross, centred on the cursor position.
void putCursor(Program& program);
// The dot, centred on the sought town.
void putTownDot(Program& program);

}  // namespace korval

#pragma once

namespace korval {

struct Program;

// Chooses the graphics mode, sets the map's world window, builds the two sprites and seeds the
// random generator; ends the program when no graphics mode can be set.
void startGraphics(Program& program);

}  // namespace korval

#pragma once

#include "services/screen.h"

namespace korval {

struct Program;

// The map's world window, in hundredths of a degree: x from 160 at the left edge to 730 at the
// right, y from 4920 at the bottom to 5210 at the top, north up.
inline constexpr WorldPoint worldWindowTopLeft{160, 5210};
inline constexpr WorldPoint worldWindowBottomRight{730, 4920};

// Both sprites are captured from the square this many units either side of one point, and are put
// back by the square's top-left corner.
inline constexpr double spriteHalfSide = 5;

// Sets the map's world window on the screen.
void setMapWindow(Screen& screen);

// Chooses the graphics mode, sets the map's world window, builds the two sprites and seeds the
// random generator; ends the program when no graphics mode can be set.
void startGraphics(Program& program);

}  // namespace korval

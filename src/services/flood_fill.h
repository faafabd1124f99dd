#pragma once
// Filling the 0-pixels joined to a seed through their left, right, upper and lower neighbours.

#include "platform/platform.h"

namespace korval {

// Sets to 1 every 0-pixel of the surface joined to (x, y); nothing when (x, y) is off the surface
// or already 1. Works span by span with its own stack, so its depth does not grow with the area.
void fillFromSeed(DisplaySurface& surface, long long x, long long y);

}  // namespace korval

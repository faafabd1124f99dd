#include "display/graphics_startup.h"

#include "app/program.h"

namespace korval {

// Placeholder until the graphics start-up lands.
void startGraphics(Program&) {}

}  // namespace korval

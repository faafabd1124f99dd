#include "display/map_screen.h"

#include "app/program.h"

namespace korval {

// Placeholder until the map screen lands.
void showMapScreen(Program&) {}

}  // namespace korval

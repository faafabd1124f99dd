#include "app/level_choice.h"

#include "app/program.h"

namespace korval {

// Placeholder until the level choice lands.
void chooseLevel(Program&) {}

}  // namespace korval

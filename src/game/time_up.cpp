#include "game/time_up.h"

#include "app/program.h"

namespace korval {

// Placeholder until the time's-up screen lands.
void showTimeUp(Program&) {}

}  // namespace korval

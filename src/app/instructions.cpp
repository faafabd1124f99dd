#include "app/instructions.h"

#include "app/program.h"

namespace korval {

// Placeholder until the instructions land.
void showInstructions(Program&) {}

}  // namespace korval

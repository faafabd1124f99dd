#pragma once

namespace korval {

struct Program;

// Sets the level, or returnToMenu on ESC.
void chooseLevel(Program& program);

}  // namespace korval

#pragma once

namespace korval {

struct Program;

// The instructions, until ESC.
void showInstructions(Program& program);

}  // namespace korval

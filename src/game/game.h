#pragma once

namespace korval {

struct Program;

// One game of 150 counted seconds.
void playGame(Program& program);

}  // namespace korval

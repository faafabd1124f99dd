#pragma once
// The game's two fields in the top-right corner: the counted seconds left and the score.

namespace korval {

struct Program;

void writeTimeField(Program& program);
void writeScoreField(Program& program);

}  // namespace korval

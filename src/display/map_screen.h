#pragma once

namespace korval {

struct Program;

// Draws the screen a game is played on: the outline, the title, the level line, the prompt frame.
void showMapScreen(Program& program);

}  // namespace korval

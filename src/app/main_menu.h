#pragma once

namespace korval {

struct Program;

// The main menu; returns only when "1" (play) is chosen, ends the program on "9".
void showMainMenu(Program& program);

}  // namespace korval

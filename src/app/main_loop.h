#pragma once

namespace korval {

struct Program;

// The main loop, without end: main menu, level choice, then the map screen, the game and the
// time's-up screen, each only while no screen has been left with ESC. The program ends inside
// it, by the end its runtime carries out.
[[noreturn]] void runMainLoop(Program& program);

}  // namespace korval

#pragma once
// The small waits of the game and the time's-up screen.

namespace korval {

struct Program;

// Reads keys until none is waiting; stops early at ESC and sets returnToMenu.
void discardKeys(Program& program);
// Sets markTime to the clock, then returns once the clock is `seconds` or more away from it.
void waitSeconds(Program& program, float seconds);

}  // namespace korval

#include "game/game.h"

#include "app/program.h"

namespace korval {

// Placeholder until the game lands.
void playGame(Program&) {}

}  // namespace korval

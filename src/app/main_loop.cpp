/*
 * Chains the screens of one round; they hand over through the shared state, where returnToMenu set
 * to 1 makes the remaining stages fall through.
 */
#include "app/main_loop.h"

#include "app/level_choice.h"
#include "app/main_menu.h"
#include "display/map_screen.h"
#include "game/game.h"
#include "game/time_up.h"
#include "state/program.h"

namespace korval {

void runMainLoop(Program& program) {
    auto& state = program.state;
    for (;;) {
        // Left at 1, it would skip every later game.
        state.returnToMenu = 0;
        showMainMenu(program);
        chooseLevel(program);
        if (state.returnToMenu == 0) showMapScreen(program);
        if (state.returnToMenu == 0) playGame(program);
        if (state.returnToMenu == 0) showTimeUp(program);
    }
}

}  // namespace korval

/*
 * Polls the keyboard and the clock for the game, leaving an ESC and the start of a wait in the
 * program state.
 */
#include "game/waits.h"

#include "state/program.h"

namespace korval {

void discardKeys(Program& program) {
    for (;;) {
        const std::string key = program.keyboard.readKey();
        if (key == plainKey(escapeCharacter)) {
            // Keys typed after the ESC stay unread.
            program.state.returnToMenu = 1;
            return;
        }
        if (key.empty()) return;
    }
}

void waitSeconds(Program& program, float seconds) {
    auto& state = program.state;
    state.markTime = program.clock.clockSeconds();
    while (secondsApart(program.clock.clockSeconds(), state.markTime) < seconds) {
    }
}

}  // namespace korval

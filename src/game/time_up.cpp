/*
 * Closes a game that ran out of time with a tone, the sought town's dot and two messages, spaced
 * by waits, then holds the screen until a key comes.
 */
#include "game/time_up.h"

#include "game/sprites.h"
#include "game/waits.h"
#include "state/program.h"

namespace korval {

namespace {
constexpr int endHz = 150;
constexpr double endTicks = 5;
constexpr float beforeMessageSeconds = 0.5f;
constexpr float beforePromptSeconds = 3.0f;

constexpr int messageRow = 13;
constexpr int messageColumn = 36;
constexpr auto messageText = " Tijd is om !!!! ";
constexpr int promptRow = 24;
constexpr int promptColumn = 62;
constexpr auto promptText = "Druk op een toets";

void waitForAnyKey(Program& program) {
    while (program.keyboard.readKey().empty()) {
    }
}
}  // namespace

void showTimeUp(Program& program) {
    program.tones.playTone(endHz, endTicks);
    // Put once only, so the dot stays on the map.
    putTownDot(program);
    waitSeconds(program, beforeMessageSeconds);
    program.screen.writeAt(messageRow, messageColumn, messageText);
    waitSeconds(program, beforePromptSeconds);
    program.screen.writeAt(promptRow, promptColumn, promptText);
    // Drops keys pressed during the pauses, which would otherwise end the wait at once.
    program.keyboard.discardTypedAhead();
    waitForAnyKey(program);
}

}  // namespace korval

/*
 * Turns the main menu already on the screen into the level menu by writing over its text, then
 * waits for a key. ESC sets returnToMenu and leaves the level as it was.
 */
#include "app/level_choice.h"

#include "app/main_menu.h"
#include "platform/pc_keys.h"
#include "services/numbers.h"
#include "services/text_ops.h"
#include "state/program.h"

namespace korval {

namespace {
// Blanks the menu's first choice and the stars in its cells.
constexpr int blankedLineLength = 31;
}  // namespace

void chooseLevel(Program& program) {
    Screen& screen = program.screen;
    screen.writeAt(15, 25, spaceText(blankedLineLength, program.runtime));
    screen.writeAt(16, 25, "          1. Niveau 1          ");
    screen.writeAt(17, 25, "          2. Niveau 2          ");
    // Same cell as the menu's own prompt; the trailing spaces wipe stars beside it.
    screen.writeAt(20, 34, "MAAK UW KEUZE     ");
    const std::string escape = plainKey(escapeCharacter);
    const std::string key = waitForChoice(program, {"1", "2", escape});
    if (key == escape) {
        program.state.returnToMenu = 1;
        return;
    }
    // Only "1" or "2" gets this far, so the number always converts.
    program.state.level = toInt16(textToNumber(key), program.runtime);
}

}  // namespace korval

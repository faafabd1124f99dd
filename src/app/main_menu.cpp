/*
 * Draws the main menu, waits for a choice and acts on it: the instructions lead back to a freshly
 * drawn menu, the end choice stops the program, and the play choice returns to the caller. The
 * wait polls the keyboard and sets one star per poll until its quota is used up. The level choice
 * uses the same wait, and its stars rely on the world window set here.
 */
#include "app/main_menu.h"

#include <algorithm>
#include <cstdint>

#include "app/instructions.h"
#include "services/numbers.h"
#include "state/program.h"

namespace korval {

namespace {

constexpr double windowWidth = 1000;
constexpr double windowHeight = 500;
constexpr WorldPoint outerFrameCorner1{250, 425};
constexpr WorldPoint outerFrameCorner2{750, 275};
// Lies 50 units inside the outer box at the sides and 25 at top and bottom. Filled with the
// background colour after the outer box, it leaves a frame of that thickness; the other order
// would give a solid block.
constexpr WorldPoint innerFrameCorner1{300, 400};
constexpr WorldPoint innerFrameCorner2{700, 300};
constexpr int foreground = 1;
constexpr int background = 0;

constexpr std::string_view playChoice = "1";
constexpr std::string_view instructionsChoice = "2";
constexpr std::string_view endChoice = "9";

// Counted afresh in each wait, so the level choice can add up to 500 stars to those the menu left
// behind.
constexpr std::int16_t starsPerWait = 500;

constexpr int refusedKeyHz = 200;
constexpr double refusedKeyTicks = 2;

constexpr int endStatus = 0;

void drawMainMenu(Program& program) {
    Screen& screen = program.screen;
    screen.setWorldWindow({0, 0}, {windowWidth, windowHeight}, YAxis::up);
    screen.clearScreen();
    screen.fillBox(outerFrameCorner1, outerFrameCorner2, foreground);
    screen.fillBox(innerFrameCorner1, innerFrameCorner2, background);
    screen.writeAt(7, 30, "     K O R V A L     ");
    screen.writeAt(9, 29, "(c) 2026 het Korval-team");
    screen.writeAt(15, 31, "1. Plaatsenspel spelen");
    screen.writeAt(16, 31, "2. Instrukties");
    screen.writeAt(17, 31, "9. Einde programma");
    screen.writeAt(20, 34, "MAAK UW KEUZE");
}

// A star at a random place anywhere on the menu's window, x drawn before y.
void setStar(Program& program) {
    const double x = roundHalfEven(windowWidth * program.random.nextRandom());
    const double y = roundHalfEven(windowHeight * program.random.nextRandom());
    program.screen.setPoint({x, y});
}

bool isAccepted(std::string_view key, std::initializer_list<std::string_view> acceptedKeys) {
    return std::find(acceptedKeys.begin(), acceptedKeys.end(), key) != acceptedKeys.end();
}

[[noreturn]] void endInTextMode(Program& program) {
    Screen& screen = program.screen;
    screen.setDisplayMode(DisplayMode::text);
    screen.setColours(lightGrey, black);
    screen.clearScreen();
    program.runtime.end(endStatus);
}

}  // namespace

void showMainMenu(Program& program) {
    for (;;) {
        drawMainMenu(program);
        const std::string key = waitForChoice(program, {playChoice, instructionsChoice, endChoice});
        if (key == instructionsChoice) {
            // Falls through to the next turn of the loop, which sets the window again and redraws
            // the whole menu.
            showInstructions(program);
        } else if (key == endChoice) {
            endInTextMode(program);
        } else {
            return;
        }
    }
}

std::string waitForChoice(Program& program, std::initializer_list<std::string_view> acceptedKeys) {
    std::int16_t starCount = 0;
    // A key pressed before the wait began must not make the choice.
    program.keyboard.discardTypedAhead();
    for (;;) {
        if (starCount < starsPerWait) {
            setStar(program);
            ++starCount;
        }
        const std::string key = program.keyboard.readKey();
        if (isAccepted(key, acceptedKeys)) return key;
        // An empty key means that nothing was typed; without this test every idle poll would beep.
        if (!key.empty()) refuseKey(program);
    }
}

void refuseKey(Program& program) { program.tones.playTone(refusedKeyHz, refusedKeyTicks); }

}  // namespace korval

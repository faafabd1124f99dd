/*
 * Redraws the whole playing screen from the program's state, so the border table must be loaded
 * and the level chosen beforehand.
 */
#include "display/map_screen.h"

#include "display/graphics_startup.h"
#include "state/program.h"

namespace korval {

namespace {
constexpr int titleRow = 2;
constexpr int levelRow = 4;
constexpr int headerColumn = 4;
constexpr auto titleText = "K O R V A L";
constexpr auto levelFormat = "Niveau: ##";

// The frame in the bottom-left corner in which the game names the town to find.
constexpr WorldPoint promptFrameCorner1{165, 4942};
constexpr WorldPoint promptFrameCorner2{365, 5000};

// The border table is used from index 1. Each pass joins a point to the one before it, 1 to 2,
// then 2 to 3; no line is added from the last back to the first.
void drawOutline(Program& program) {
    const BorderTable& border = program.state.border;
    for (int i = 2; i <= borderPointCount; ++i)
        program.screen.drawLine(worldPoint(border[i - 1]), worldPoint(border[i]));
}
}  // namespace

void showMapScreen(Program& program) {
    auto& screen = program.screen;
    // The main menu left its own 1000 by 500 window set.
    setMapWindow(screen);
    screen.clearScreen();
    drawOutline(program);
    screen.writeAt(titleRow, headerColumn, titleText);
    screen.writeNumberFieldAt(levelRow, headerColumn, levelFormat, program.state.level);
    screen.drawBox(promptFrameCorner1, promptFrameCorner2);
}

}  // namespace korval

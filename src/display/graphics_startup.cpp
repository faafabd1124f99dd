/*
 * Brings the screen from text into a graphics mode and prepares what later drawing needs. The
 * sprites are drawn on the real screen, captured into the program's state and wiped again, so the
 * mode and the map's world window must be set before them. If neither graphics mode can be set,
 * the program ends here with a message on a text screen.
 */
#include "display/graphics_startup.h"

#include <string_view>

#include "services/errors.h"
#include "state/program.h"

namespace korval {

namespace {

constexpr int foregroundColour = 1;
constexpr int erasingColour = 0;

constexpr std::string_view noGraphicsMessage = "Grafische kaart niet gevonden";
constexpr int noGraphicsMessageRow = 1;
constexpr int noGraphicsMessageColumn = 1;
constexpr int noGraphicsStatus = 1;

// Both sprites are captured from the square around this point.
constexpr WorldPoint spriteCentre{180, 5180};
// Less than spriteHalfSide, 5, so the whole dot fits in the captured square, which runs from 175
// to 185 in x and from 5175 to 5185 in y.
constexpr double townDotRadius = 4.5;

constexpr WorldPoint spriteLowerLeft{spriteCentre.x - spriteHalfSide, spriteCentre.y - spriteHalfSide};
constexpr WorldPoint spriteUpperRight{spriteCentre.x + spriteHalfSide, spriteCentre.y + spriteHalfSide};
constexpr WorldPoint spriteUpperLeft{spriteCentre.x - spriteHalfSide, spriteCentre.y + spriteHalfSide};
constexpr WorldPoint spriteLowerRight{spriteCentre.x + spriteHalfSide, spriteCentre.y - spriteHalfSide};

void showBlankTextScreen(Program& program) {
    auto& screen = program.screen;
    screen.setDisplayMode(DisplayMode::text);
    screen.setColours(lightGrey, black);
    screen.clearScreen();
}

// Tells success only by lastError, so it works only while the caller's error trap is in force. The
// code is cleared first, because one left by an earlier operation would make a good mode look
// refused.
bool trySetDisplayMode(Program& program, DisplayMode mode) {
    program.state.lastError = 0;
    program.screen.setDisplayMode(mode);
    return program.state.lastError == 0;
}

[[noreturn]] void endWithoutGraphics(Program& program) {
    showBlankTextScreen(program);
    program.screen.writeAt(noGraphicsMessageRow, noGraphicsMessageColumn, noGraphicsMessage);
    program.runtime.end(noGraphicsStatus);
}

// Under the start-up's error trap: a failing operation leaves its code in lastError, and the
// start-up goes on with the operation after it.
void chooseGraphicsMode(Program& program) {
    // Covers this function only: the sprites and the seeding in startGraphics run after the trap
    // has gone out of scope.
    const ErrorTrap trap(program.runtime, program.state.lastError);
    showBlankTextScreen(program);
    if (trySetDisplayMode(program, DisplayMode::graphics720x348)) return;
    // Reached only when 720x348 failed; its error code is cleared before this second try.
    if (trySetDisplayMode(program, DisplayMode::graphics640x200)) return;
    endWithoutGraphics(program);
}

void drawCross(Screen& screen, int colour) {
    screen.drawLine(spriteLowerLeft, spriteUpperRight, colour);
    screen.drawLine(spriteUpperLeft, spriteLowerRight, colour);
}

void buildCursorSprite(Program& program) {
    auto& screen = program.screen;
    drawCross(screen, foregroundColour);
    screen.captureImage(spriteLowerLeft, spriteUpperRight, program.state.cursorSprite);
    // The cross has to be gone before the dot is built in the same square: its lines run through
    // the centre, where the flood fill starts, and its arms would be captured with the dot.
    drawCross(screen, erasingColour);
}

void buildTownDotSprite(Program& program) {
    auto& screen = program.screen;
    screen.drawCircle(spriteCentre, townDotRadius);
    screen.floodFill(spriteCentre);
    screen.captureImage(spriteLowerLeft, spriteUpperRight, program.state.townDotSprite);
}

}  // namespace

void setMapWindow(Screen& screen) { screen.setWorldWindow(worldWindowTopLeft, worldWindowBottomRight, YAxis::up); }

void startGraphics(Program& program) {
    auto& screen = program.screen;
    chooseGraphicsMode(program);
    setMapWindow(screen);
    // Captures take what is on the screen, so anything left in the square would end up in the
    // sprites.
    screen.clearScreen();
    buildCursorSprite(program);
    buildTownDotSprite(program);
    // Removes the dot, which buildTownDotSprite leaves standing.
    screen.clearScreen();
    program.random.seedRandom(program.clock.clockSeconds());
}

}  // namespace korval

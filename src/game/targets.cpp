/*
 * Runs one search for a town: draws it at random, names it, stores its position as the target, and
 * later rewards a find or blinks the answer. targetX and targetY carry the search: chooseTarget
 * reads them as the previous town while drawing and only then overwrites them, and the cursor
 * check and the dot use the new values. The score changes before the blinking starts, so an ESC
 * during it does not undo the change.
 */
#include "game/targets.h"

#include <cstdlib>

#include "game/fields.h"
#include "game/sprites.h"
#include "game/waits.h"
#include "services/numbers.h"
#include "services/text_ops.h"
#include "state/program.h"

namespace korval {

namespace {
// A new town lies more than this many units from the previous one on both axes.
constexpr int nearestNextTown = 20;
// The cursor finds a town from less than this many units away on each axis.
constexpr int foundAcross = 12;
constexpr int foundUpOrDown = 10;

constexpr int promptRow = 20;
constexpr int promptColumn = 12;
constexpr auto promptText = "Wijs aan:";
constexpr int nameRow = 22;
constexpr int nameCentreColumn = 16;
constexpr int blankColumn = 4;
constexpr int blankLength = 25;

constexpr int blinks = 5;
constexpr float findBlinkSeconds = 0.2f;
constexpr float helpBlinkSeconds = 0.15f;
constexpr double pauseAfterFindSeconds = 0.1;

constexpr double signalTicks = 2;
constexpr int newTownLowHz = 500;
constexpr int newTownHighHz = 700;
constexpr int blinkLowHz = 300;
constexpr int blinkHighHz = 500;

int distance(int a, int b) { return std::abs(a - b); }

bool isNearPreviousTown(const ProgramState& state, const MapCoord& town) {
    // One close axis is enough to refuse a town: 100 units across but 15 up or down is still too
    // near.
    return distance(town.y, state.targetY) <= nearestNextTown || distance(town.x, state.targetX) <= nearestNextTown;
}

void drawTown(Program& program) {
    auto& state = program.state;
    // A random number from 0 up to but not including 1 gives 1 to eligibleTowns: with 10 towns,
    // 0.37 becomes 1 + 3 = 4.
    state.targetTown = toInt16(1 + integerPart(state.eligibleTowns * program.random.nextRandom()), program.runtime);
}

void nameTown(Program& program, const std::string& name) {
    auto& screen = program.screen;
    screen.writeAt(promptRow, promptColumn, promptText);
    // Blanks columns 4 to 28 first, so that a shorter name leaves no letters of a longer one.
    screen.writeAt(nameRow, blankColumn, spaceText(blankLength, program.runtime));
    screen.writeAt(nameRow, nameCentreColumn - textLength(name) / 2, name);
}

void announceTown(Program& program) {
    program.tones.playTone(newTownLowHz, signalTicks);
    program.tones.playTone(newTownHighHz, signalTicks);
    program.tones.playTone(newTownLowHz, signalTicks);
}

// The second put undoes the first, so the dot is off again whenever this returns.
void blinkTownDot(Program& program, float seconds) {
    putTownDot(program);
    waitSeconds(program, seconds);
    putTownDot(program);
    waitSeconds(program, seconds);
}
}  // namespace

void chooseTarget(Program& program) {
    auto& state = program.state;
    do {
        // Repeats until a town is far enough away, so the pool must hold one.
        drawTown(program);
    } while (isNearPreviousTown(state, state.towns[state.targetTown].position));
    const Town& town = state.towns[state.targetTown];
    nameTown(program, town.name);
    state.targetX = town.position.x;
    state.targetY = town.position.y;
    announceTown(program);
}

bool isOnTarget(const Program& program) {
    const auto& state = program.state;
    return distance(state.cursorX, state.targetX) < foundAcross &&
           distance(state.cursorY, state.targetY) < foundUpOrDown;
}

void celebrateFind(Program& program) {
    auto& state = program.state;
    program.screen.writeAt(promptRow, blankColumn, spaceText(blankLength, program.runtime));
    state.score = toInt16(state.score + state.level, program.runtime);
    writeScoreField(program);
    for (int blink = 1; blink <= blinks; ++blink) {
        discardKeys(program);
        // Leaves between blinks, when the dot is off the map.
        if (state.returnToMenu == 1) return;
        program.tones.playTone(blinkLowHz, signalTicks);
        program.tones.playTone(blinkHighHz, signalTicks);
        blinkTownDot(program, findBlinkSeconds);
    }
    program.clock.tickDelay(pauseAfterFindSeconds);
}

void giveHelp(Program& program) {
    auto& state = program.state;
    // Dividing by 2.0 keeps the half of an odd score, 7 giving 3.5, for toInt16 to turn into a
    // whole number.
    state.score = toInt16(state.score / 2.0, program.runtime);
    // The cross may lie over the score field in the top-right corner. It is off while the field is
    // written, so that taking it off after the help leaves none of its pixels inverted there.
    putCursor(program);
    writeScoreField(program);
    putCursor(program);
    for (int blink = 1; blink <= blinks; ++blink) {
        discardKeys(program);
        if (state.returnToMenu == 1) return;
        program.tones.playTone(blinkLowHz, signalTicks);
        blinkTownDot(program, helpBlinkSeconds);
    }
}

}  // namespace korval

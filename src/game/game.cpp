#include "game/game.h"

#include <array>
#include <cstdint>
#include <string>

#include "game/fields.h"
#include "game/sprites.h"
#include "game/targets.h"
#include "game/waits.h"
#include "services/numbers.h"
#include "state/program.h"

namespace korval {

namespace {
constexpr std::int16_t gameSeconds = 150;
constexpr MapCoord startPoint{250, 5140};

// The cursor stays strictly between these bounds, so the whole cross is always on the screen.
constexpr int cursorLeftBound = 240;
constexpr int cursorRightBound = 655;
constexpr int cursorBottomBound = 4940;
constexpr int cursorTopBound = 5165;

constexpr int singleStep = 1;
constexpr int quickStep = 5;
// An arrow key that repeats the last key within this time moves a quick step.
constexpr float quickRepeatSeconds = 0.23f;
// A second is counted once the clock is more than this far from the last count.
constexpr float countedSecond = 1.0f;

constexpr int secondHz = 100;
constexpr double secondTicks = 0.5;
constexpr int unknownKeyHz = 400;
constexpr double unknownKeyTicks = 1;

struct Arrow {
    int scanCode;
    int directionX;
    int directionY;
};
constexpr std::array<Arrow, 4> arrows{{
    {scanCode::up, 0, 1},
    {scanCode::down, 0, -1},
    {scanCode::left, -1, 0},
    {scanCode::right, 1, 0},
}};

const Arrow* findArrow(const std::string& key) {
    for (const Arrow& arrow : arrows) {
        if (key == extendedKey(arrow.scanCode)) return &arrow;
    }
    return nullptr;
}

void startScoring(Program& program) {
    auto& state = program.state;
    state.score = 0;
    state.timeLeft = gameSeconds;
    writeTimeField(program);
    writeScoreField(program);
}

std::int16_t poolSize(Program& program) {
    const auto& state = program.state;
    int towns = 0;
    for (int group = 1; group <= state.level; ++group) towns += state.groupCount[group];
    return toInt16(towns, program.runtime);
}

bool isGameOver(const ProgramState& state) { return state.returnToMenu == 1 || state.timeLeft < 0; }

void takeStep(Program& program, const std::string& key, const Arrow& arrow) {
    auto& state = program.state;
    const bool quick =
        key == state.lastKey && secondsApart(program.clock.clockSeconds(), state.markTime) < quickRepeatSeconds;
    const int size = quick ? quickStep : singleStep;
    state.stepX = toInt16(arrow.directionX * size, program.runtime);
    state.stepY = toInt16(arrow.directionY * size, program.runtime);
    state.markTime = program.clock.clockSeconds();
    state.lastKey = key;
}

// Counts at most one second, however long ago the last count was.
void countSecond(Program& program) {
    auto& state = program.state;
    if (secondsApart(program.clock.clockSeconds(), state.lastTickTime) <= countedSecond) return;
    state.lastTickTime = program.clock.clockSeconds();
    state.timeLeft = toInt16(state.timeLeft - 1, program.runtime);
    program.tones.playTone(secondHz, secondTicks);
    if (state.timeLeft >= 0) writeTimeField(program);
}

// Polls the keyboard and counts the seconds until an arrow key asks for a step or the game is
// over.
void pollUntilStep(Program& program) {
    auto& state = program.state;
    for (;;) {
        const std::string key = program.keyboard.readKey();
        if (const Arrow* arrow = findArrow(key)) {
            takeStep(program, key, *arrow);
            return;
        }
        if (key == extendedKey(scanCode::f1)) {
            state.lastKey = key;
            giveHelp(program);
            if (state.returnToMenu == 1) return;
        } else if (key == plainKey(escapeCharacter)) {
            state.lastKey = key;
            state.returnToMenu = 1;
            return;
        } else if (!key.empty()) {
            state.lastKey = key;
            program.tones.playTone(unknownKeyHz, unknownKeyTicks);
        }
        countSecond(program);
        if (state.timeLeft < 0) return;
    }
}

// A step that would leave the cursor range is dropped whole, one axis after the other.
void moveCursor(Program& program) {
    auto& state = program.state;
    const int x = state.cursorX + state.stepX;
    if (cursorLeftBound < x && x < cursorRightBound) state.cursorX = toInt16(x, program.runtime);
    const int y = state.cursorY + state.stepY;
    if (cursorBottomBound < y && y < cursorTopBound) state.cursorY = toInt16(y, program.runtime);
}

// Lets the player steer the cross until the town is found (true) or the game is over (false).
bool huntTown(Program& program) {
    auto& state = program.state;
    for (;;) {
        putCursor(program);
        pollUntilStep(program);
        putCursor(program);
        if (isGameOver(state)) return false;
        moveCursor(program);
        if (isOnTarget(program)) {
            celebrateFind(program);
            return state.returnToMenu != 1;
        }
    }
}
}  // namespace

void playGame(Program& program) {
    auto& state = program.state;
    startScoring(program);
    state.eligibleTowns = poolSize(program);
    state.targetX = startPoint.x;
    state.targetY = startPoint.y;
    for (;;) {
        state.cursorX = state.targetX;
        state.cursorY = state.targetY;
        chooseTarget(program);
        discardKeys(program);
        if (state.returnToMenu == 1) return;
        if (!huntTown(program)) return;
    }
}

}  // namespace korval

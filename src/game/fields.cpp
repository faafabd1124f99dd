/*
 * Prints the time and score from the program's state at fixed places, without changing either;
 * whoever changes a value has to call its writer again.
 */
#include "game/fields.h"

#include "state/program.h"

namespace korval {

namespace {
constexpr int fieldColumn = 67;
constexpr int timeRow = 2;
constexpr int scoreRow = 4;
constexpr auto timeFormat = "Tijd  : ###";
constexpr auto scoreFormat = "Score :####";
}  // namespace

void writeTimeField(Program& program) {
    program.screen.writeNumberFieldAt(timeRow, fieldColumn, timeFormat, program.state.timeLeft);
}

void writeScoreField(Program& program) {
    program.screen.writeNumberFieldAt(scoreRow, fieldColumn, scoreFormat, program.state.score);
}

}  // namespace korval

/*
 * Checks the simulator's replies about the real program: the exact text of its state members, and
 * a short session run in process over string streams.
 */
#include "machines/sim/sim_session.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korval {
namespace {

TEST(SimSession, StateReportsEveryFieldOfTheProgramsState) {
    ProgramState state;
    state.level = 2;
    state.returnToMenu = 1;
    state.score = -3;
    state.timeLeft = 149;
    state.cursorX = 250;
    state.cursorY = 5140;
    state.stepX = 5;
    state.stepY = -1;
    state.lastKey = std::string("\0H", 2);
    state.targetTown = 44;
    state.targetX = 535;
    state.targetY = 5023;
    state.eligibleTowns = 70;
    EXPECT_EQ(
        stateMembers(state),
        R"("level":2,"returnToMenu":1,"score":-3,"timeLeft":149,"cursorX":250,"cursorY":5140,"stepX":5,"stepY":-1,)"
        R"("lastKey":"\u0000H","targetTown":44,"targetX":535,"targetY":5023,"eligibleTowns":70)");
}

TEST(SimSession, TheProgramRunsUnderTheCommandsInProcess) {
    std::istringstream commands("state\nuntil Inlezen grenzen\nstate\n");
    std::ostringstream replies;
    // The wait is what carries the program from mode 0 at time 0 to mode 2. Replies are compared
    // in part only, so the members not named here may change without failing the test.
    runSimulator(SimSettings{.graphicsModes = {DisplayMode::graphics640x200}}, commands, replies);
    std::istringstream lines(replies.str());
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_EQ(first.rfind(R"({"ok":true,"t":0,"mode":0,"level":0,)", 0), 0u) << first;
    EXPECT_NE(second.find(R"("row":22,"col":5,"text":"Inlezen grenzen......"})"), std::string::npos) << second;
    EXPECT_NE(third.find(R"("mode":2,)"), std::string::npos) << third;
}

}  // namespace
}  // namespace korval

// What the game does after a hold of the PC (the Pause key): the clock went on meanwhile, the
// program's polls stood still, and the key that ended the hold reached no program.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "game/game.h"
#include "game/game_sim.h"
#include "game/waits.h"
#include "support/display_modes.h"

namespace korval::testing {
namespace {

constexpr int startX = 250;
constexpr int countHz = 100;
constexpr double holdFrom = 3.2;
constexpr double holdSeconds = 600;

// However long the hold, the game counts one second on its return: the time field goes down one
// by one throughout, and no count comes while the program is held. Of two keys typed at the
// return the first ended the hold and reached no game; the second steps the cross.
TEST(Hold, TheGameCountsOneSecondOnItsReturnAndTheKeyThatEndsItStepsNothing) {
    for (const DisplayMode mode : {DisplayMode::graphics720x348, DisplayMode::graphics640x200}) {
        SCOPED_TRACE(modeName(mode));
        GameSim sim(mode, 1);
        TextHistory timeShown(sim, 2, 67, 11);
        sim.machine.clearToneLog();
        const double start = sim.now();
        const double back = holdFrom + holdSeconds;
        sim.typeAfter(0.5, rightKey);
        sim.after(holdFrom, [&sim] { sim.machine.pressPause(); });
        sim.after(back, [&sim] {
            sim.type(rightKey);
            sim.type(rightKey);
        });
        sim.typeAfter(back + 3, escKey);
        playGame(sim.program);

        int countsHeld = 0;
        int countsOnReturn = 0;
        for (const QueuedTone& count : sim.tonesOf(countHz)) {
            const double at = count.time - start;
            if (at > holdFrom + 0.01 && at < back) ++countsHeld;
            if (at >= back && at < back + 0.01) ++countsOnReturn;
        }
        EXPECT_EQ(countsHeld, 0);
        EXPECT_EQ(countsOnReturn, 1);
        for (std::size_t i = 0; i < timeShown.shown.size(); ++i) {
            EXPECT_EQ(timeShown.shown[i], timeField(150 - static_cast<int>(i)));
        }
        EXPECT_GE(sim.state().timeLeft, 140);
        EXPECT_EQ(sim.state().cursorX, startX + 2);
        EXPECT_EQ(sim.state().returnToMenu, 1);
    }
}

// A wait that a hold falls in ends as it would have, the hold taken as the time it was (a wait
// by the clock's seconds, over once the return is seen) or as one tick (a wait that counts the
// clock's ticks, which goes on for the rest).
TEST(Hold, AWaitThatAHoldFallsInEnds) {
    struct Case {
        const char* name;
        std::function<void(Program&)> wait;
        double endsAfterTheReturn;  // at most, in seconds
    };
    const Case cases[] = {
        {"two seconds by the clock", [](Program& program) { waitSeconds(program, 2); }, secondsPerClockTick},
        {"a delay of one second's ticks", [](Program& program) { program.clock.tickDelay(1); },
         1 - 0.5 + secondsPerClockTick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram sim;
        const double start = sim.now();
        sim.after(0.5, [&sim] { sim.machine.pressPause(); });
        sim.typeAfter(0.5 + holdSeconds, "x");
        c.wait(sim.program);
        const double ended = sim.now() - start;
        EXPECT_GE(ended, 0.5 + holdSeconds);
        EXPECT_LE(ended, 0.5 + holdSeconds + c.endsAfterTheReturn);
        EXPECT_EQ(sim.program.keyboard.readKey(), "") << "the key that ended the hold was typed";
    }
}

}  // namespace
}  // namespace korval::testing

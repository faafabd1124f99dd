// The clock misbehaving under the program: set an hour forward or back (summer time) during a
// game and during every wait, and returning to 0 at midnight at every tick of every wait. A wait
// may end early, a game may count one second early, and nothing may hang.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/game_sim.h"
#include "game/targets.h"
#include "game/time_up.h"
#include "game/waits.h"
#include "support/display_modes.h"

namespace korval::testing {
namespace {

constexpr double hour = 3600;
constexpr double countedSecond = 19 * secondsPerClockTick;  // a second is counted on the 19th tick
// A count comes on the first poll of its tick, the one before it anywhere within its tick.
constexpr double shortestSteadyCount = 18 * secondsPerClockTick;
constexpr int countsInAGame = 151;

// The virtual time between the 100 Hz tones, one for every counted second.
std::vector<double> countGaps(const GameSim& sim) {
    std::vector<double> gaps;
    const auto counts = sim.tonesOf(100);
    for (std::size_t i = 1; i < counts.size(); ++i) gaps.push_back(counts[i].time - counts[i - 1].time);
    return gaps;
}

TEST(ClockFaults, AnHourForwardOrBackInAGameCountsAtMostOneSecondEarly) {
    struct Case {
        const char* name;
        double startClock;
        std::vector<std::pair<double, double>> jumps;  // seconds into the game, and by how much
    };
    const std::vector<Case> cases{{"summer time begins", 7100.0, {{40.5, hour}}},
                                  {"summer time ends", 10700.0, {{40.5, -hour}}},
                                  {"back over midnight", 30.0, {{10.2, -hour}}},
                                  {"forward over midnight", 86000.0, {{20.7, hour}}},
                                  {"forward then back", 50000.0, {{60.0, hour}, {90.0, -hour}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSim sim(mode720x348, 1, c.startClock);
        for (const auto& [after, jump] : c.jumps)
            sim.after(after, [&sim, seconds = jump] { sim.machine.jumpClock(seconds); });
        sim.machine.clearToneLog();
        const double start = sim.now();
        playGame(sim.program);

        const auto gaps = countGaps(sim);
        ASSERT_EQ(gaps.size() + 1, static_cast<std::size_t>(countsInAGame));
        int early = 0;
        for (const double gap : gaps) {
            EXPECT_LE(gap, countedSecond + 0.001) << "a second counted late";
            if (gap < shortestSteadyCount) ++early;
        }
        EXPECT_LE(early, static_cast<int>(c.jumps.size())) << "at most one early count for each jump";
        EXPECT_LE(sim.now() - start, countsInAGame * countedSecond) << "the game never lasts longer";
        EXPECT_EQ(sim.state().timeLeft, -1);
    }
}

// Every wait of the game and the time's-up screen, each with how long it lasts on a steady clock.
struct Wait {
    const char* name;
    std::function<void(GameSim&)> run;
};

std::vector<Wait> everyWait() {
    return {
        {"waitSeconds 0.15", [](GameSim& sim) { waitSeconds(sim.program, 0.15f); }},
        {"waitSeconds 0.2", [](GameSim& sim) { waitSeconds(sim.program, 0.2f); }},
        {"waitSeconds 0.5", [](GameSim& sim) { waitSeconds(sim.program, 0.5f); }},
        {"waitSeconds 3", [](GameSim& sim) { waitSeconds(sim.program, 3.0f); }},
        {"tickDelay 0.1", [](GameSim& sim) { sim.program.clock.tickDelay(0.1); }},
        {"the help blinks", [](GameSim& sim) { giveHelp(sim.program); }},
        {"the find blinks", [](GameSim& sim) { celebrateFind(sim.program); }},
        {"the time's-up screen",
         [](GameSim& sim) {
             // Its last step waits for a key after the prompt.
             Script script(sim);
             script.when([&sim] { return sim.textAt(24, 62, 17) == "Druk op een toets"; }, [] {}).later(0.1, [&sim] {
                 sim.type("x");
             });
             showTimeUp(sim.program);
         }},
    };
}

// A game's state with a town being sought, as the waits find it.
void seekATown(GameSim& sim) {
    auto& state = sim.state();
    state.eligibleTowns = 70;
    state.targetX = 250;
    state.targetY = 5140;
    chooseTarget(sim.program);
    state.cursorX = state.targetX;
    state.cursorY = state.targetY;
}

// How long a wait lasts from a time of day, with the clock set `jump` seconds at `jumpAfter`.
double lastingOf(const Wait& wait, double startClock, double jumpAfter = 0, double jump = 0) {
    GameSim sim(mode720x348, 1);
    seekATown(sim);
    sim.setClockTo(startClock);
    if (jump != 0) sim.after(jumpAfter, [&sim, jump] { sim.machine.jumpClock(jump); });
    const double start = sim.now();
    wait.run(sim);
    return sim.now() - start;
}

TEST(ClockFaults, MidnightAtAnyTickOfAnyWaitEndsItAtMostEarly) {
    for (const Wait& wait : everyWait()) {
        SCOPED_TRACE(wait.name);
        const double steady = lastingOf(wait, 40000.0);
        const int ticks = static_cast<int>(steady / secondsPerClockTick) + 2;
        for (int ticksBefore = 0; ticksBefore <= ticks; ++ticksBefore) {
            const double lasting = lastingOf(wait, secondsPerDay - (ticksBefore + 0.5) * secondsPerClockTick);
            EXPECT_LE(lasting, steady + secondsPerClockTick) << ticksBefore << " ticks before midnight";
        }
    }
}

TEST(ClockFaults, AnHourForwardOrBackInAnyWaitEndsItAtMostEarly) {
    for (const Wait& wait : everyWait()) {
        SCOPED_TRACE(wait.name);
        const double steady = lastingOf(wait, 40000.0);
        for (const double jump : {hour, -hour}) {
            for (const double jumpAfter : {0.0, 0.05, 0.3, 1.0, 2.5}) {
                const double lasting = lastingOf(wait, 40000.0, jumpAfter, jump);
                EXPECT_LE(lasting, steady + secondsPerClockTick) << jump << " s after " << jumpAfter;
            }
        }
    }
}

}  // namespace
}  // namespace korval::testing

/*
 * Puts the simulated game in a known state, runs one game function and reads back the program
 * state, screen text, pixels, tone log or clock. The coordinates targetX and targetY link one draw
 * to the next: chooseTarget measures from what they hold and then overwrites them with the new
 * town, so they must be set before the first draw. The tests of help and celebration first name a
 * town and clear the tone log, because they time the blinks by the tones logged. Town choice is
 * checked over many draws, the other rules by exact cases at their limits.
 */
#include "game/targets.h"

#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/game_sim.h"
#include "game/waits.h"
#include "support/display_modes.h"

namespace korval::testing {
namespace {

// With the 20-unit rule, no town with x from 230 to 270 or y from 5120 to 5160 can be drawn from
// here.
constexpr MapCoord startPoint{250, 5140};

int poolOf(int level) { return level == 1 ? 70 : 252; }

// Draws towns one after another as a game does, the tones of each naming silenced so that the
// queue never fills.
class TownDraws {
public:
    // The pool size and the previous point must both be in the state before the first draw, since
    // chooseTarget takes them from there.
    explicit TownDraws(int level) : sim(mode720x348, level) {
        sim.state().eligibleTowns = static_cast<std::int16_t>(poolOf(level));
        restartFrom(startPoint);
    }
    // Overwrites the last town's position, so the next draw behaves like the first of a game
    // started at this point.
    void restartFrom(MapCoord point) {
        sim.state().targetX = point.x;
        sim.state().targetY = point.y;
    }
    int draw() {
        chooseTarget(sim.program);
        sim.machine.pc().silenceTones();
        return sim.state().targetTown;
    }
    // The number indexes the table directly, with no one subtracted. Draws start at 1, so entry 0
    // is not asked for here.
    const Town& town(int number) { return sim.state().towns[static_cast<std::size_t>(number)]; }

    GameSim sim;
};

TEST(ChooseTarget, DrawsFromTheLevelsPoolKeepingClearOfThePreviousTown) {
    struct Case {
        int level;
        int draws;
    };
    // That is about 57 draws for each town at level 1 (4000 / 70) and 99 at level 2 (25000 / 252),
    // enough that chance alone should not leave one out of the set.
    for (const Case c : {Case{1, 4000}, Case{2, 25000}}) {
        TownDraws draws(c.level);
        std::set<int> drawn;
        // Must match the point the constructor put in the state, or the first distance check
        // measures from the wrong place.
        MapCoord previous = startPoint;
        for (int i = 0; i < c.draws; ++i) {
            const int number = draws.draw();
            // The range is asserted before the number is used as an index into the town table.
            ASSERT_GE(number, 1);
            ASSERT_LE(number, poolOf(c.level)) << "level " << c.level;
            const MapCoord here = draws.town(number).position;
            // The gap must exceed 20 on each axis separately; a town far off in x but 20 away in y
            // is refused. This also excludes drawing the same town twice running, as its distance
            // is 0.
            ASSERT_GT(std::abs(here.x - previous.x), 20) << draws.town(number).name;
            ASSERT_GT(std::abs(here.y - previous.y), 20) << draws.town(number).name;
            EXPECT_EQ(draws.sim.state().targetX, here.x);
            EXPECT_EQ(draws.sim.state().targetY, here.y);
            previous = here;
            drawn.insert(number);
        }
        // As each number was within 1 to the pool size, a set of that size means that each town
        // came up at least once.
        EXPECT_EQ(static_cast<int>(drawn.size()), poolOf(c.level)) << "level " << c.level;
    }
}

TEST(ChooseTarget, SixteenTownsOfTheFirstGroupCanNeverComeFirst) {
    struct Case {
        int level;
        int possibleFirst;
    };
    // At level 1 the 70 towns less 16 leave 54. At level 2, 252 less 215 leaves 37 that cannot
    // come first: the same count of 16 from the first 70, and 21 from the rest.
    for (const Case c : {Case{1, 54}, Case{2, 215}}) {
        TownDraws draws(c.level);
        std::set<int> firsts;
        for (int i = 0; i < 20000; ++i) {
            // Without this reset the second draw would measure from the first town, and towns near
            // the start point could come up.
            draws.restartFrom(startPoint);
            firsts.insert(draws.draw());
        }
        EXPECT_EQ(static_cast<int>(firsts.size()), c.possibleFirst) << "level " << c.level;
        std::set<std::string> neverFirst;
        // Only numbers 1 to 70 are looked at, at level 2 as well, so the expected count is 16 both
        // times.
        for (int number = 1; number <= 70; ++number) {
            if (!firsts.contains(number)) neverFirst.insert(draws.town(number).name);
        }
        EXPECT_EQ(neverFirst.size(), 16u) << "level " << c.level;
        for (const char* name : {"Antwerpen", "Brugge", "Oostende", "De Panne"}) {
            EXPECT_TRUE(neverFirst.contains(name)) << name << " at level " << c.level;
        }
    }
}

TEST(ChooseTarget, ATownMoreThanTwentyUnitsAwayOnBothAxesCanComeNext) {
    struct Case {
        int dx, dy;
        bool canCome;
    };
    // The pairs sit on both sides of the limit: 21 on both axes is far enough in either direction,
    // while 20 on one axis is refused even with 21 on the other.
    for (const Case c : {Case{21, 21, true}, Case{-21, -21, true}, Case{20, 21, false}, Case{21, -20, false}}) {
        TownDraws draws(1);
        const MapCoord first = draws.town(1).position;
        bool came = false;
        // A case that can come ends at its first success; one that cannot runs through all 2000
        // draws before it counts as never.
        for (int i = 0; i < 2000 && !came; ++i) {
            draws.restartFrom({static_cast<std::int16_t>(first.x + c.dx), static_cast<std::int16_t>(first.y + c.dy)});
            came = draws.draw() == 1;
        }
        EXPECT_EQ(came, c.canCome) << c.dx << ", " << c.dy;
    }
}

TEST(ChooseTarget, NamesTheTownCentredOverBlanksAndAnnouncesIt) {
    TownDraws draws(2);
    std::set<std::size_t> lengths;
    for (int i = 0; i < 3000; ++i) {
        // Log and queue are emptied separately: the log here, so that the three tones found below
        // belong to this naming, and the queue at the end of the round.
        draws.sim.machine.clearToneLog();
        chooseTarget(draws.sim.program);
        const std::string& name = draws.town(draws.sim.state().targetTown).name;
        lengths.insert(name.size());
        ASSERT_EQ(draws.sim.textAt(20, 12, 9), "Wijs aan:");
        // Comparing all 25 columns also catches letters left over from a longer name shown before.
        ASSERT_EQ(draws.sim.textAt(22, 4, 25), nameLine(name)) << "after " << name;
        const auto& tones = draws.sim.machine.toneLog();
        ASSERT_EQ(tones.size(), 3u);
        EXPECT_EQ(tones[0].hz, 500);
        EXPECT_EQ(tones[1].hz, 700);
        EXPECT_EQ(tones[2].hz, 500);
        for (const QueuedTone& tone : tones) EXPECT_EQ(tone.ticks, 2);
        draws.sim.machine.pc().silenceTones();
    }
    EXPECT_GT(lengths.size(), 10u) << "names of many lengths, the longest over shorter ones";
    // A name of 19 characters leaves 6 of the 25 columns blank.
    EXPECT_TRUE(lengths.contains(19));
}

TEST(IsOnTarget, TheFoundRegionIsTwentyThreeUnitsWideAndNineteenHigh) {
    struct Case {
        int dx;
        int dy;
        bool found;
    };
    GameSim sim(mode720x348, 1);
    sim.state().targetX = 400;
    sim.state().targetY = 5050;
    // The limits are inclusive: 11 + 1 + 11 makes 23 across and 9 + 1 + 9 makes 19 down. The last
    // case is inside in x but outside in y, so both axes must hold.
    for (const Case c : {Case{0, 0, true}, Case{11, 9, true}, Case{-11, -9, true}, Case{12, 0, false},
                         Case{-12, 0, false}, Case{0, 10, false}, Case{0, -10, false}, Case{11, -10, false}}) {
        sim.state().cursorX = static_cast<std::int16_t>(400 + c.dx);
        sim.state().cursorY = static_cast<std::int16_t>(5050 + c.dy);
        EXPECT_EQ(isOnTarget(sim.program), c.found) << c.dx << ", " << c.dy;
    }
}

// Names the first town of a game at level 1, as the game does before the hunt.
void nameFirstTown(GameSim& sim) {
    sim.state().cursorX = startPoint.x;
    sim.state().cursorY = startPoint.y;
    sim.state().eligibleTowns = 70;
    sim.state().targetX = startPoint.x;
    sim.state().targetY = startPoint.y;
    chooseTarget(sim.program);
    // Drops the three tones of the naming, so that later counts hold only what the tested function
    // sounds.
    sim.machine.clearToneLog();
}

// Whether the pixel at the centre of the sought town is lit: the dot's centre when it is on.
bool townCentreLit(const GameSim& sim) {
    const ProgramState& state = sim.program.state;
    const PixelPoint p =
        sim.services.screen.toPixel({static_cast<double>(state.targetX), static_cast<double>(state.targetY)});
    // A map pixel may be lit here without the dot, so a caller has to compare with a look taken
    // earlier.
    return sim.display().pixel(static_cast<int>(p.x), static_cast<int>(p.y)) != 0;
}

TEST(GiveHelp, HalvesTheScoreHalvesToEvenAndShowsIt) {
    struct Case {
        int before;
        int after;
    };
    // Odd scores tell the rounding apart: 3 gives 1.5 and goes to 2, 5 gives 2.5 and also goes to
    // 2. Cutting off would fail at 3, rounding halves up would fail at 5.
    for (const Case c :
         {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{5, 2}, Case{7, 4}, Case{9, 4}, Case{11, 6}}) {
        GameSim sim(mode720x348, 1);
        nameFirstTown(sim);
        sim.state().score = static_cast<std::int16_t>(c.before);
        giveHelp(sim.program);
        EXPECT_EQ(sim.state().score, c.after) << c.before;
        EXPECT_EQ(sim.textAt(4, 67, 11), scoreField(c.after)) << c.before;
        EXPECT_EQ(sim.countTones(300), 5) << c.before;
    }
}

TEST(GiveHelp, WithTheGameAlreadyStoppedItHalvesAndShowsTheScoreButDoesNotBlink) {
    GameSim sim(mode720x348, 1);
    nameFirstTown(sim);
    sim.state().score = 9;
    // Set before the call, as if ESC had already been met. The score still goes from 9 to 4, but
    // the log stays empty because each blink would have sounded a tone.
    sim.state().returnToMenu = 1;
    giveHelp(sim.program);
    EXPECT_EQ(sim.state().score, 4);
    EXPECT_EQ(sim.textAt(4, 67, 11), scoreField(4));
    EXPECT_TRUE(sim.machine.toneLog().empty());
    EXPECT_EQ(sim.state().returnToMenu, 1);
}

TEST(GiveHelp, BlinksTheDotFiveTimesInSixTicksEach) {
    for (const DisplayMode mode : bothGraphicsModes) {
        GameSim sim(mode, 1);
        nameFirstTown(sim);
        const bool litBefore = townCentreLit(sim);
        // What the screen shows at one look stands until the next.
        double dotShownSeconds = 0;
        bool dotShown = false;
        double lastLook = sim.now();
        sim.everyPoll([&] {
            // The time since the last look is credited to what that look saw, so it must be added
            // before dotShown is refreshed.
            if (dotShown) dotShownSeconds += sim.now() - lastLook;
            dotShown = townCentreLit(sim) != litBefore;
            lastLook = sim.now();
        });
        giveHelp(sim.program);
        const auto blinks = sim.tonesOf(300);
        ASSERT_EQ(blinks.size(), 5u);
        for (std::size_t i = 1; i < blinks.size(); ++i) {
            EXPECT_EQ(ticksBetween(sim.tickAt(blinks[i - 1].time), sim.tickAt(blinks[i].time)), 6u) << "mode " << mode;
        }
        // Each blink shows the dot for 3 ticks.
        EXPECT_GT(dotShownSeconds, 5 * 2 * secondsPerClockTick) << "mode " << mode;
        // Five blinks of 3 ticks make 15. The bounds of 10 and 20 allow for time being counted
        // from look to look.
        EXPECT_LT(dotShownSeconds, 5 * 4 * secondsPerClockTick) << "mode " << mode;
        expectMapScreenOutside(sim, gameFields);
    }
}

TEST(CelebrateFind, ScoresBlinksEightTicksAPieceAndPausesTwoTicks) {
    for (const int level : {1, 2}) {
        GameSim sim(mode720x348, level);
        nameFirstTown(sim);
        sim.state().score = 6;
        const std::string nameShown = sim.textAt(22, 4, 25);
        // A tick is about 0.055 s and a blink lasts 8 of them, about 0.44 s, so a key at 0.1 s
        // falls within the first blink.
        sim.typeAfter(0.1, rightKey);
        celebrateFind(sim.program);
        const double end = sim.now();
        // A find is worth the level number: 6 becomes 7 at level 1 and 8 at level 2.
        EXPECT_EQ(sim.state().score, 6 + level);
        EXPECT_EQ(sim.textAt(4, 67, 11), scoreField(6 + level));
        EXPECT_EQ(sim.textAt(20, 4, 25), std::string(25, ' '));
        EXPECT_EQ(sim.textAt(22, 4, 25), nameShown) << "the found town's name stays";
        const auto low = sim.tonesOf(300);
        const auto high = sim.tonesOf(500);
        ASSERT_EQ(low.size(), 5u);
        ASSERT_EQ(high.size(), 5u);
        for (std::size_t i = 1; i < low.size(); ++i) {
            EXPECT_EQ(ticksBetween(sim.tickAt(low[i - 1].time), sim.tickAt(low[i].time)), 8u);
        }
        // The gaps between five tones cover only four blinks; this span adds the fifth and the
        // closing pause, 10 ticks in all.
        EXPECT_EQ(ticksBetween(sim.tickAt(low.back().time), sim.tickAt(end)), 8u + 2u);
        EXPECT_EQ(sim.machine.keysWaiting(), 0u) << "the key typed during the first blink is thrown away";
        EXPECT_EQ(sim.state().returnToMenu, 0);
        expectMapScreenOutside(sim, gameFields);
    }
}

TEST(DiscardKeys, ThrowsAwayWaitingKeysAndStopsAtEsc) {
    GameSim sim(mode720x348, 1);
    for (const char* key : {"a", "7"}) sim.type(key);
    sim.type(rightKey);
    discardKeys(sim.program);
    EXPECT_EQ(sim.machine.keysWaiting(), 0u);
    EXPECT_EQ(sim.state().returnToMenu, 0);

    // The a is dropped, ESC is taken and sets returnToMenu, and reading stops there, so one of
    // three keys remains.
    sim.type("a");
    sim.type(escKey);
    sim.type("b");
    discardKeys(sim.program);
    EXPECT_EQ(sim.state().returnToMenu, 1);
    EXPECT_EQ(sim.machine.keysWaiting(), 1u) << "the key after ESC stays";
}

TEST(WaitSeconds, EndsOnTheTickTheClockHasMovedFarEnough) {
    struct Case {
        float seconds;
        double startClock;
        std::uint32_t ticks;
    };
    // Just before midnight the clock returns to 0, which ends a wait early instead of hanging it.
    const double justBeforeMidnight = secondsPerDay - 2.5 * secondsPerClockTick;
    // A wait rounds up to whole ticks of about 0.055 s: 0.15 s is 2.7 ticks and takes 3, 0.5 s is
    // 9.1 and takes 10. From 2.5 ticks before midnight, the third tick resets the clock and ends
    // the wait.
    for (const Case c : {Case{0.15f, 36000.0, 3}, Case{0.2f, 36000.0, 4}, Case{0.5f, 36000.0, 10},
                         Case{3.0f, 36000.0, 55}, Case{3.0f, 86000.0, 55}, Case{3.0f, justBeforeMidnight, 3}}) {
        SimProgram sim(SimSettings{.startClock = c.startClock});
        const std::uint32_t start = sim.machine.clockTicks();
        waitSeconds(sim.program, c.seconds);
        EXPECT_EQ(ticksBetween(start, sim.machine.clockTicks()), c.ticks) << c.seconds << " s from " << c.startClock;
        // The comparison is exact, so the expected start time is narrowed to float before it is
        // compared.
        EXPECT_EQ(sim.state().markTime, static_cast<float>(start * secondsPerClockTick)) << c.seconds;
    }
}

}  // namespace
}  // namespace korval::testing

/*
 * Plays whole games on the simulated machine, in both graphics modes, and checks scoring, timing,
 * keys, cursor movement and what stays on the screen. playGame returns only when the game is over,
 * so each test first plans its keys and observations through poll callbacks, timed actions, a
 * Pilot or a Script. The tones serve as event marks: 700 Hz for a town being named, 300 Hz for a
 * blink, 100 Hz for a counted second and 400 Hz for a key without meaning. Scripts wait for a
 * number of such tones, and the checks afterwards read the tone log, the state and the screen.
 */
#include "game/game.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_sim.h"
#include "game/time_up.h"
#include "support/display_modes.h"

namespace korval::testing {
namespace {

// Where the cursor stands when a game begins; the movement checks measure from here.
constexpr int startX = 250;
constexpr int startY = 5140;
// Clock ticks from one count of the game's time to the next.
constexpr std::uint32_t ticksPerCount = 19;

// Carries the display mode as its parameter, so each test below runs once per mode.
class Game : public ::testing::TestWithParam<DisplayMode> {
protected:
    DisplayMode mode() const { return GetParam(); }
};

// Names each instance after its mode, through the overload that takes a DisplayMode.
std::string modeName(const ::testing::TestParamInfo<DisplayMode>& info) { return modeName(info.param); }

// The tones of a game without its counted seconds.
std::vector<int> signalTones(const GameSim& sim) {
    std::vector<int> hz;
    for (const QueuedTone& tone : sim.machine.toneLog()) {
        if (tone.hz != 100) hz.push_back(tone.hz);
    }
    return hz;
}

// Lets a game run out of time, then shows the time's-up screen on the same machine, because that
// screen continues from the tick of the last count.
TEST_P(Game, TimeRunsOutOnThe151stCountAndTheTimesUpScreenFollows) {
    struct Case {
        const char* name;
        double gameStart;
        int shortCounts;  // counts that come early because the clock returned to 0 at midnight
    };
    // The second game starts 40 seconds before midnight, so the clock returns to 0 during play and
    // one count comes early.
    for (const Case c : {Case{"by day", 40000.0, 0}, Case{"over midnight", secondsPerDay - 40.0, 1}}) {
        SCOPED_TRACE(c.name);
        GameSim sim(mode(), 1);
        // The clock is moved before the history and the tone log start, so neither holds anything
        // from the set-up.
        sim.setClockTo(c.gameStart);
        TextHistory timeShown(sim, 2, 67, 11);
        sim.machine.clearToneLog();
        const double start = sim.now();
        sim.after(0.5, [&sim] { sim.type(rightKey); });
        playGame(sim.program);

        const auto& tones = sim.machine.toneLog();
        // Time goes from 150 to -1, which takes 151 counts. The three tones before them are 500,
        // 700 and 500 Hz. The assertion also guards the index 3 used next.
        ASSERT_EQ(tones.size(), 3u + 151u) << "the new town's signal, then a tone for every count";
        EXPECT_EQ(tones[3].hz, 100);
        EXPECT_LT(tones[3].time - start, 0.001) << "the first empty poll counts at once";
        const auto counts = sim.tonesOf(100);
        int shortCounts = 0;
        for (std::size_t i = 1; i < counts.size(); ++i) {
            EXPECT_EQ(counts[i].ticks, 0.5);
            const std::uint32_t gap = ticksBetween(sim.tickAt(counts[i - 1].time), sim.tickAt(counts[i].time));
            // A short gap is only tallied here; the total is compared after the loop, so an early
            // count fails by day and is required once over midnight.
            if (gap < ticksPerCount) {
                ++shortCounts;
            } else {
                EXPECT_EQ(gap, ticksPerCount) << "count " << i + 1;
            }
        }
        EXPECT_EQ(shortCounts, c.shortCounts);

        // 150 down to 0 makes 151 texts. The last count takes timeLeft to -1 without a new text,
        // so the field ends on 0.
        std::vector<std::string> expectedTimes;
        for (int n = 150; n >= 0; --n) expectedTimes.push_back(timeField(n));
        EXPECT_EQ(timeShown.shown, expectedTimes) << "150 only until the first count, and 0 kept at the end";
        EXPECT_EQ(sim.state().timeLeft, -1);
        // The one Right typed half a second into the game moves the cursor one unit, and it must
        // still stand there at the end.
        EXPECT_EQ(sim.state().cursorX, startX + 1) << "one step, and nothing moves in the last second";
        EXPECT_EQ(sim.state().returnToMenu, 0);
        EXPECT_EQ(sim.textAt(4, 67, 11), scoreField(0));
        expectMapScreenOutside(sim, gameFields);

        // Taken before the next screen runs, so that the pace check looks only at writes from here
        // on.
        const double gameEnd = sim.now();
        // The prompt comes 10 + 55 = 65 ticks after the dot, and this key is timed to follow it
        // and end the wait.
        sim.after(4.0, [&sim] { sim.type("q"); });
        showTimeUp(sim.program);
        const std::uint32_t lastCount = sim.tickAt(counts.back().time);
        const auto end = sim.tonesOf(150);
        ASSERT_EQ(end.size(), 1u);
        // The end tone must fall in the same tick as the last count, which is therefore the tick
        // the pace is measured from.
        EXPECT_EQ(sim.tickAt(end[0].time), lastCount);
        expectTimeUpPace(sim, lastCount, gameEnd);
        EXPECT_EQ(sim.textAt(2, 67, 11), timeField(0));
        EXPECT_EQ(sim.textAt(20, 12, 9), "Wijs aan:");
        EXPECT_EQ(sim.textAt(22, 4, 25),
                  nameLine(sim.state().towns[static_cast<std::size_t>(sim.state().targetTown)].name));
    }
}

// The pilot finds three towns and ESC stops the game at the fourth naming. Snapshots taken at the
// polls show the state at each naming and at the start of each find, which the final state no
// longer holds.
TEST_P(Game, FoundTownsScoreTheLevelAndTheNextHuntStartsFromTheTownFound) {
    for (const int level : {1, 2}) {
        SCOPED_TRACE("level " + std::to_string(level));
        struct Naming {
            int cursorX, cursorY, targetX, targetY;
            std::string promptLine, nameLine;
        };
        struct FindStart {
            std::string promptLine, nameLine, score;
        };
        GameSim sim(mode(), level);
        std::vector<Naming> namings;
        std::vector<FindStart> findStarts;
        sim.everyPoll([&] {
            const ProgramState& s = sim.state();
            // The first poll after a new 700 Hz tone; the vector's size is the number of namings
            // already noted.
            if (sim.countTones(700) > static_cast<int>(namings.size())) {
                namings.push_back(
                    {s.cursorX, s.cursorY, s.targetX, s.targetY, sim.textAt(20, 4, 25), sim.textAt(22, 4, 25)});
            }
            // A find blinks five times, so this holds at the first blink of each: at tone 1, then
            // 6, then 11.
            if (sim.countTones(300) > 5 * static_cast<int>(findStarts.size())) {
                findStarts.push_back({sim.textAt(20, 4, 25), sim.textAt(22, 4, 25), sim.textAt(4, 67, 11)});
            }
        });
        Pilot pilot(sim);
        pilot.huntTowns();
        // Waits for an empty queue, so that ESC does not stand behind another key.
        sim.typeWhen([&] { return sim.countTones(700) == 4 && sim.machine.keysWaiting() == 0; }, escKey);
        // Keys typed ahead of the game and during a last find blink are thrown away once the next
        // town is named.
        sim.type("a");
        for (int find = 1; find <= 3; ++find)
            sim.typeWhen([&sim, find] { return sim.countTones(300) == 5 * find; }, "a");
        playGame(sim.program);
        // A key without meaning would sound 400 Hz if the game read it, so no such tone proves
        // that the typed letters were thrown away.
        EXPECT_EQ(sim.countTones(400), 0);

        EXPECT_EQ(sim.state().eligibleTowns, level == 1 ? 70 : 252) << "the level's pool";
        // Four namings belong to three finds: one at the start and one after each find. The loops
        // below index both vectors, so the sizes are asserted.
        ASSERT_EQ(namings.size(), 4u);
        ASSERT_EQ(findStarts.size(), 3u);
        EXPECT_EQ(sim.state().score, 3 * level);
        EXPECT_EQ(sim.textAt(4, 67, 11), scoreField(3 * level));
        // Nine characters between two runs of 8 blanks fill the 25 columns of the field.
        const std::string promptLine = std::string(8, ' ') + "Wijs aan:" + std::string(8, ' ');
        for (std::size_t i = 0; i < namings.size(); ++i) {
            // After a find the cursor stands on the town itself, not where the pilot came within
            // reach of it, so the next hunt is measured from the previous target.
            const int fromX = i == 0 ? startX : namings[i - 1].targetX;
            const int fromY = i == 0 ? startY : namings[i - 1].targetY;
            EXPECT_EQ(namings[i].cursorX, fromX) << "naming " << i + 1;
            EXPECT_EQ(namings[i].cursorY, fromY) << "naming " << i + 1;
            // A new town lies more than 20 units away on both axes, so it is never found where the
            // cursor already stands.
            EXPECT_GT(std::abs(namings[i].targetX - fromX), 20);
            EXPECT_GT(std::abs(namings[i].targetY - fromY), 20);
            EXPECT_EQ(namings[i].promptLine, promptLine);
        }
        for (std::size_t i = 0; i < findStarts.size(); ++i) {
            EXPECT_EQ(findStarts[i].promptLine, std::string(25, ' ')) << "find " << i + 1;
            EXPECT_EQ(findStarts[i].nameLine, namings[i].nameLine) << "the found town's name stays, find " << i + 1;
            // The score is already raised at the first blink: on level 2 the three finds show 2, 4
            // and 6.
            EXPECT_EQ(findStarts[i].score, scoreField(static_cast<int>(i + 1) * level));
        }
        // Naming sounds 500, 700, 500 and a find sounds 300, 500 five times, so the log holds 3 +
        // 3 * (10 + 3) = 42 signal tones.
        std::vector<int> expected{500, 700, 500};
        for (int find = 0; find < 3; ++find) {
            for (int blink = 0; blink < 5; ++blink) expected.insert(expected.end(), {300, 500});
            expected.insert(expected.end(), {500, 700, 500});
        }
        EXPECT_EQ(signalTones(sim), expected);
        EXPECT_EQ(sim.state().returnToMenu, 1);
        expectMapScreenOutside(sim, gameFields);
    }
}

// Whether the cross shows at the cursor: its centre pixel differs from the map's.
bool crossShown(const GameSim& sim, const GameSim& map) {
    // Compares with an unplayed map, since a lit pixel alone could belong to the map's own
    // drawing. Both machines must use the same mode and level.
    const ProgramState& s = sim.program.state;
    const PixelPoint p = sim.services.screen.toPixel({static_cast<double>(s.cursorX), static_cast<double>(s.cursorY)});
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    return sim.display().pixel(x, y) != map.display().pixel(x, y);
}

// Finds one town for a score of 2, stops the pilot and asks for help twice on the next town. Keys
// typed during the blinks show which are dropped and which are kept.
TEST_P(Game, HelpHalvesTheScoreEachTimeAndLetsTheSoughtTownBlinkUnderTheCross) {
    GameSim sim(mode(), 2);
    const GameSim map(mode(), 2);
    Pilot pilot(sim);
    pilot.huntTowns();
    struct Moment {
        int cursorX, cursorY, targetTown, score;
    };
    std::vector<Moment> moments;
    const auto note = [&] {
        const ProgramState& s = sim.state();
        moments.push_back({s.cursorX, s.cursorY, s.targetTown, s.score});
    };
    bool helping = false;
    int pollsWithoutCross = 0;
    // Counts only while helping is set, from just before the first F1 until just before ESC, so
    // finds and namings are left out.
    sim.everyPoll([&] { pollsWithoutCross += helping && !crossShown(sim, map) ? 1 : 0; });
    Script script(sim);
    // The first find has already sounded five 300 Hz tones, hence the 5 in the later conditions.
    // The step with the empty action only marks the time of the last help blink, from which the
    // following step counts its second.
    script.when([&] { return sim.countTones(700) == 2; }, [&] { pilot.stop(); })
        .later(1.0,
               [&] {
                   note();
                   helping = true;
                   sim.type(f1Key);
               })
        .when([&] { return sim.countTones(300) == 5 + 2; }, [&] { sim.type(rightKey); })
        .when([&] { return sim.countTones(300) == 5 + 5; }, [&] { sim.type(upKey); })
        .later(1.0,
               [&] {
                   note();
                   sim.type(f1Key);
               })
        .when([&] { return sim.countTones(300) == 5 + 10; }, [] {})
        .later(1.0, [&] {
            note();
            helping = false;
            sim.type(escKey);
        });
    playGame(sim.program);

    ASSERT_TRUE(script.done());
    ASSERT_EQ(moments.size(), 3u);
    // Halving drops the remainder: 2 becomes 1, and 1 becomes 0.
    EXPECT_EQ(moments[0].score, 2);
    EXPECT_EQ(moments[1].score, 1);
    EXPECT_EQ(moments[2].score, 0);
    EXPECT_EQ(sim.textAt(4, 67, 11), scoreField(0));
    for (const Moment& m : moments) EXPECT_EQ(m.targetTown, moments[0].targetTown) << "help never finds the town";
    EXPECT_EQ(moments[1].cursorX, moments[0].cursorX) << "the key of the second blink is thrown away";
    EXPECT_EQ(moments[1].cursorY, moments[0].cursorY + 1) << "the key of the fifth blink moves the cross";
    EXPECT_EQ(moments[2].cursorY, moments[1].cursorY);
    EXPECT_EQ(pollsWithoutCross, 0);
    const auto blinks = sim.tonesOf(300);
    // Five blinks for the find and five for each of the two helps.
    ASSERT_EQ(blinks.size(), 15u);
    // Indexes 5 to 9 are the first help's blinks. Starting at 6 measures the four gaps between
    // them and leaves out the pause after the find.
    for (std::size_t i = 6; i < 10; ++i) {
        EXPECT_EQ(ticksBetween(sim.tickAt(blinks[i - 1].time), sim.tickAt(blinks[i].time)), 6u)
            << "help blink " << i - 4;
    }
    EXPECT_EQ(sim.countTones(400), 0);
    expectMapScreenOutside(sim, gameFields);
}

// Types ESC at five different moments and checks how far the game still goes before it stops. Each
// case plans its key in arrange and judges the outcome in check, around a shared run of the game.
TEST_P(Game, EscStopsTheGameWhereverItIsMet) {
    // Refers to the objects of the running case. escTime stays -1 until ESC is typed, so a case
    // whose moment never came can be told apart.
    struct Run {
        GameSim& sim;
        Pilot& pilot;
        Script& script;
        double escTime = -1;
        void typeEsc() {
            escTime = sim.now();
            sim.type(escKey);
        }
    };
    struct Case {
        const char* name;
        std::function<void(Run&)> arrange;
        std::function<void(const Run&)> check;
    };
    // Finds one town and then stops the pilot, leaving the score at 2 and five 300 Hz tones in the
    // log. The steps keep a reference to run, which must outlive the game.
    const auto findFirst = [](Run& run) {
        run.pilot.huntTowns();
        run.script.when([&run] { return run.sim.countTones(700) == 2; }, [&run] { run.pilot.stop(); });
    };
    const std::vector<Case> cases{
        {"while hunting", [](Run& run) { run.script.later(2.0, [&run] { run.typeEsc(); }); },
         [](const Run& run) {
             EXPECT_LT(run.sim.now() - run.escTime, 0.01) << "at once";
             EXPECT_GT(run.sim.countTones(100), 0);
             EXPECT_EQ(run.sim.countTones(700), 1);
         }},
        {"while the first town is named", [](Run& run) { run.typeEsc(); },
         [](const Run& run) {
             EXPECT_LT(run.sim.now() - run.escTime, 0.01) << "at once";
             EXPECT_EQ(run.sim.countTones(100), 0) << "no poll of the game";
             const ProgramState& s = run.sim.program.state;
             EXPECT_EQ(run.sim.textAt(22, 4, 25), nameLine(s.towns[static_cast<std::size_t>(s.targetTown)].name));
         }},
        {"during the second find blink",
         [](Run& run) {
             run.pilot.huntTowns();
             run.script.when([&run] { return run.sim.countTones(300) == 2; }, [&run] { run.typeEsc(); });
         },
         [](const Run& run) {
             EXPECT_EQ(run.sim.countTones(300), 2);
             // ESC does not cut a blink short: the second one plays to its end, and the third
             // never sounds.
             EXPECT_EQ(ticksBetween(run.sim.tickAt(run.escTime), run.sim.tickAt(run.sim.now())), 8u)
                 << "met at the start of the next blink";
             EXPECT_EQ(run.sim.countTones(700), 1) << "no next town";
             EXPECT_EQ(run.sim.program.state.score, 2) << "the score already raised";
         }},
        {"during the fifth find blink",
         [](Run& run) {
             run.pilot.huntTowns();
             run.script.when([&run] { return run.sim.countTones(300) == 5; }, [&run] { run.typeEsc(); });
         },
         [](const Run& run) {
             // After the last blink there is no next one to meet ESC at, so the second town is
             // still named and the game stops before its first count.
             EXPECT_EQ(run.sim.countTones(700), 2) << "met once the next town is named";
             EXPECT_EQ(run.sim.machine.toneLog().back().hz, 500) << "no count after the naming";
             const ProgramState& s = run.sim.program.state;
             EXPECT_EQ(run.sim.textAt(22, 4, 25), nameLine(s.towns[static_cast<std::size_t>(s.targetTown)].name));
             EXPECT_EQ(s.score, 2);
         }},
        {"during the second help blink",
         [findFirst](Run& run) {
             findFirst(run);
             run.script.later(1.0, [&run] { run.sim.type(f1Key); })
                 .when([&run] { return run.sim.countTones(300) == 5 + 2; }, [&run] { run.typeEsc(); });
         },
         [](const Run& run) {
             // No third help blink sounds, and the score stays halved, since it is lowered before
             // the blinking.
             EXPECT_EQ(run.sim.countTones(300), 5 + 2);
             EXPECT_EQ(run.sim.program.state.score, 1) << "the score already halved";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSim sim(mode(), 2);
        Pilot pilot(sim);
        Script script(sim);
        Run run{sim, pilot, script};
        c.arrange(run);
        playGame(sim.program);
        // Shows that the case's moment really came; without it the game could have ended by its
        // time alone.
        ASSERT_GE(run.escTime, 0);
        EXPECT_EQ(sim.state().returnToMenu, 1);
        EXPECT_GE(sim.state().timeLeft, 0);
        c.check(run);
        expectMapScreenOutside(sim, gameFields);
    }
}

// Runs the cursor against each bound, first in quick steps and then in single ones. For Right: 250
// + 1 + 1 = 252, then 80 steps of 5 reach 652; a step to 657 is dropped, and single presses go on
// to 654.
TEST_P(Game, TheCursorStopsOneUnitInsideEachBound) {
    struct Case {
        const char* name;
        // Must stay a reference: the test tells the axis by comparing this address with those of
        // the global keys, and a copied string would match neither.
        const std::string& key;
        int afterQuickRun;  // a quick step past the bound is dropped whole, not clamped
        int atBound;
    };
    for (const Case c : {Case{"right", rightKey, 652, 654}, Case{"left", leftKey, 243, 241},
                         Case{"up", upKey, 5162, 5164}, Case{"down", downKey, 4943, 4941}}) {
        SCOPED_TRACE(c.name);
        GameSim sim(mode(), 1);
        const bool alongX = &c.key == &rightKey || &c.key == &leftKey;
        const auto moved = [&sim, alongX] { return alongX ? sim.state().cursorX : sim.state().cursorY; };
        const auto other = [&sim, alongX] { return alongX ? sim.state().cursorY : sim.state().cursorX; };
        // The run's first press comes 0.5 seconds after the opening press and moves one unit. The
        // other 89 can cover 445 units, more than the 400 needed for the longest way, to the
        // right.
        constexpr int quickPresses = 90;
        constexpr double runStart = 1.5;
        sim.typeAfter(1.0, c.key);
        for (int i = 0; i < quickPresses; ++i) sim.typeAfter(runStart + 0.1 * i, c.key);
        const double runEnd = runStart + 0.1 * quickPresses;
        int afterRun = 0;
        // Reads the position after the last quick press and before the first single one, 0.4
        // seconds later.
        sim.after(runEnd, [&] { afterRun = moved(); });
        // Presses 0.4 seconds apart are too slow to count as repeats. Two of them reach the last
        // allowed unit and the other two must change nothing.
        for (int i = 1; i <= 4; ++i) sim.typeAfter(runEnd + 0.4 * i, c.key);
        sim.typeAfter(runEnd + 2.0, escKey);
        playGame(sim.program);
        EXPECT_EQ(afterRun, c.afterQuickRun);
        EXPECT_EQ(moved(), c.atBound);
        EXPECT_EQ(other(), alongX ? startY : startX);
        // A find would name a second town and put the cursor on the first, spoiling the positions.
        EXPECT_EQ(sim.countTones(700), 1) << "no town on the way";
        expectMapScreenOutside(sim, gameFields);
    }
}

// A press moves five units only if the key before it was the same arrow, at most four ticks
// earlier; anything else moves one. Each case lists its presses by tick and the movement that
// results.
TEST_P(Game, AnArrowRepeatedWithinFourTicksMovesFiveUnits) {
    struct Press {
        std::uint32_t tick;
        std::string key;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        int movedX;
        int movedY;
        int meaninglessKeys;
    };
    // The limit runs from the previous press, not from the first: held down at ticks 0, 2, 4 and
    // 6, the arrow moves 1 + 5 + 5 + 5 = 16. A different key in between, with or without a
    // meaning, breaks the chain. Plain H, P, K and M must not pass for arrows.
    const std::vector<Case> cases{
        {"a repeat 4 ticks later", {{0, rightKey}, {4, rightKey}}, 1 + 5, 0, 0},
        {"a repeat 5 ticks later", {{0, rightKey}, {5, rightKey}}, 1 + 1, 0, 0},
        {"held down", {{0, rightKey}, {2, rightKey}, {4, rightKey}, {6, rightKey}}, 1 + 5 + 5 + 5, 0, 0},
        {"another arrow between", {{0, rightKey}, {1, upKey}, {2, rightKey}}, 1 + 1, 1, 0},
        {"a key without meaning between", {{0, rightKey}, {1, "a"}, {2, rightKey}}, 1 + 1, 0, 1},
        // The help's last wait sets the mark 3 ticks before the poll that reads the second Right.
        {"help between", {{0, rightKey}, {1, f1Key}, {29, rightKey}}, 1 + 1, 0, 0},
        {"plain letters with the arrows' codes", {{0, "H"}, {1, "P"}, {2, "K"}, {3, "M"}}, 0, 0, 4},
        {"another function key", {{0, extendedKey(scanCode::f1 + 1)}, {1, extendedKey(scanCode::home)}}, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSim sim(mode(), 1);
        std::uint32_t firstTick = 0;
        std::size_t typed = 0;
        Script script(sim);
        // Script steps run in order, so the starting tick is set before any press measures from
        // it.
        script.later(1.0, [&] { firstTick = sim.machine.clockTicks(); });
        for (const Press& press : c.presses) {
            script.when([&sim, &firstTick,
                         tick = press.tick] { return ticksBetween(firstTick, sim.machine.clockTicks()) >= tick; },
                        [&sim, &typed, key = press.key] {
                            sim.type(key);
                            ++typed;
                        });
        }
        script.later(1.0, [&] { sim.type(escKey); });
        playGame(sim.program);
        // Confirms that the game lasted until the whole list was typed.
        EXPECT_EQ(typed, c.presses.size());
        EXPECT_EQ(sim.state().cursorX - startX, c.movedX);
        EXPECT_EQ(sim.state().cursorY - startY, c.movedY);
        const auto meaningless = sim.tonesOf(400);
        EXPECT_EQ(static_cast<int>(meaningless.size()), c.meaninglessKeys);
        // Each key without meaning gives one tone, one tick long.
        for (const QueuedTone& tone : meaningless) EXPECT_EQ(tone.ticks, 1);
    }
}

// An arrow held down steps once as it goes down, once more at the keyboard's first repeat half a
// second later, and five units at every repeat after that, each within four ticks of the last.
TEST_P(Game, AHeldArrowStepsOnceThenFiveUnitsAtEveryQuickRepeat) {
    struct Case {
        double seconds;
        int movedX;
    };
    // The hold time decides how many repeats arrive. At 0.502 seconds only the first has come, for
    // 2 units; after 1 second five quick ones have followed, for 2 + 25 = 27.
    const Case cases[] = {{0.3, 1}, {0.502, 1 + 1}, {0.6, 1 + 1 + 5}, {1.0, 1 + 1 + 5 * 5}, {2.0, 1 + 1 + 5 * 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        GameSim sim(mode(), 1);
        // hold takes a moment on the virtual clock, whereas after counts from now; both place the
        // press one second ahead, so ESC comes one second after the release.
        const double pressed = sim.now() + 1.0;
        sim.machine.hold(rightKey, pressed, c.seconds);
        sim.after(1.0 + c.seconds + 1.0, [&] { sim.type(escKey); });
        playGame(sim.program);
        EXPECT_EQ(sim.state().cursorX - startX, c.movedX);
        EXPECT_EQ(sim.state().cursorY, startY);
        EXPECT_EQ(sim.countTones(400), 0);
    }
}

// Parks the cursor one unit outside the reach of the town, checks that nothing is found, then
// takes one step closer. The reach is 11 units across and 9 up or down.
TEST_P(Game, ACursorBesideTheTownFindsItOnlyWithinTheRectangle) {
    struct Case {
        const char* name;
        int dx, dy;
        bool xFirst;
        const std::string& lastKey;
    };
    // The order of the axes matters. The offset axis goes first, while the other is still more
    // than 20 units off; the second leg then runs 12 units left of the town, or 10 above it, and
    // cannot find it on the way.
    for (const Case c : {Case{"12 units left, then 11", -12, 0, true, rightKey},
                         Case{"10 units above, then 9", 0, 10, false, downKey}}) {
        SCOPED_TRACE(c.name);
        GameSim sim(mode(), 1);
        Pilot pilot(sim);
        // These starting values fail the checks below if the pilot never arrives or the town is
        // never found.
        int scoreBeside = -1;
        int townBeside = 0;
        int townFound = 0;
        pilot.steer(c.dx, c.dy, c.xFirst, [&] {
            scoreBeside = sim.state().score;
            townBeside = sim.state().targetTown;
            // The half second gives the game time to find the town too early, and keeps the last
            // press a single step instead of a jump of five.
            sim.typeAfter(0.5, c.lastKey);
        });
        Script script(sim);
        script.when([&] { return sim.countTones(700) == 2; },
                    [&] {
                        // By the second naming targetTown already holds the next town, so the one
                        // noted beside the cursor is used.
                        townFound = townBeside;
                        sim.typeAfter(0.5, escKey);
                    });
        playGame(sim.program);
        EXPECT_EQ(scoreBeside, 0) << "not found one unit further off";
        EXPECT_NE(townBeside, 0);
        EXPECT_EQ(townFound, townBeside) << "found one step closer";
        EXPECT_EQ(sim.state().score, 1);
    }
}

// Creates the instances of all the tests above, one for each graphics mode.
INSTANTIATE_TEST_SUITE_P(BothDisplayModes, Game, ::testing::ValuesIn(bothGraphicsModes), modeName);

}  // namespace
}  // namespace korval::testing

#include "soak/soak_session.h"

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "soak/soak_pictures.h"
#include "soak/soak_run.h"
#include "support/built_programs.h"
#include "support/command_line_reading.h"
#include "support/display_modes.h"

namespace korval {
namespace {

// Constant, so that a failing session turns up again at the same index on the next run.
constexpr std::uint64_t runSeed = 20261222;
// A minimum, not an exact total: the loop looks at it only between sessions. With lengths cycling
// 1, 2, 3, 4, the total goes 20 after eight sessions, then 21, 23 and 26, where it stops.
constexpr std::uint64_t shortSoakGames = 24;

// A short soak: whole sessions, every screen, both display modes, clocks over the day and just
// before midnight, arrows held down to repeat, until a couple of dozen games have been played
// without a broken promise.
TEST(Soak, ShortSoakKeepsEveryPromise) {
    SoakFigures total;
    for (std::uint64_t index = 0; total.games < shortSoakGames; ++index) {
        SoakPlan plan;
        plan.seed = soakSessionSeed(runSeed, index);
        plan.games = 1 + static_cast<int>(index % 4);
        try {
            total.add(SoakSession(plan).play());
        } catch (const SoakBreach& breach) {
            FAIL() << breach.description;
        }
    }
    // Summed over the whole soak, because a single short session need not hold a key down.
    EXPECT_GT(total.keysHeld, 0u);
}

// A breach is only useful if its seed replays the same session.
TEST(Soak, ASeedReplaysTheSameSession) {
    SoakPlan plan;
    plan.seed = soakSessionSeed(runSeed, 99);
    plan.games = 2;
    // Each call builds its own session and machine, so the plan is all that the two have in
    // common.
    const SoakFigures first = SoakSession(plan).play();
    const SoakFigures second = SoakSession(plan).play();
    EXPECT_EQ(first.games, 2u);
    EXPECT_EQ(first.keysTyped, second.keysTyped);
    // Compared exactly, without a tolerance: the same steps add up the same doubles in the same
    // order, so even a tiny difference means that the sessions diverged.
    EXPECT_EQ(first.virtualSeconds, second.virtualSeconds);
}

// A run with sessions that play what they are asked, the plans they were given, and its report.
struct StandInRun {
    // The whole run happens inside the constructor. The members it fills are declared further down
    // but are already initialised when the body starts, so the lambda may append to the plans
    // through this.
    explicit StandInRun(const SoakOptions& options) {
        status = runSoak(
            options,
            [this](const SoakPlan& plan) {
                plans.push_back(plan);
                SoakFigures figures;
                figures.games = static_cast<std::uint64_t>(plan.games);
                return figures;
            },
            report);
    }
    std::uint64_t games() const {
        // The typed zero makes the sum 64 bits wide; a plain 0 would have it accumulate in an int.
        return std::accumulate(plans.begin(), plans.end(), std::uint64_t{0},
                               [](std::uint64_t n, const SoakPlan& p) { return n + p.games; });
    }

    std::vector<SoakPlan> plans;
    std::ostringstream report;
    int status = -1;
};

// A run plays the games asked for: the first session is the heap check's long one, cut short when
// the run asks for fewer games, and no later session goes past the run's games.
TEST(SoakRun, PlaysExactlyTheGamesAskedFor) {
    struct Case {
        std::uint64_t games;
        std::uint64_t heapGames;
        int firstSession;
    };
    // In turn: a heap session cut from 1000 to 3, one that fits exactly, one that leaves 3 games
    // over, one that leaves 30, and no heap session at all.
    for (const Case c :
         {Case{3, 1000, 3}, Case{1000, 1000, 1000}, Case{1003, 1000, 1000}, Case{50, 20, 20}, Case{1, 0, 1}}) {
        SoakOptions options;
        options.games = c.games;
        options.heapGames = c.heapGames;
        const StandInRun run(options);
        const std::string label = std::to_string(c.games) + " games, " + std::to_string(c.heapGames) + " for the heap";
        EXPECT_EQ(run.status, 0) << label;
        EXPECT_EQ(run.games(), c.games) << label;
        // Stops here when there are no plans, since the next checks index the first one.
        ASSERT_FALSE(run.plans.empty()) << label;
        EXPECT_EQ(run.plans[0].games, c.firstSession) << label;
        // The options leave the run seed alone, so this also fixes its default at 1.
        EXPECT_EQ(run.plans[0].seed, soakSessionSeed(1, 0)) << label;
        // The bracket after the number closes it off, so a count of 3 cannot match a report that
        // says 30.
        EXPECT_NE(run.report.str().find("games played: " + std::to_string(c.games) + " ("), std::string::npos)
            << run.report.str();
    }
    // Without a heap session every session has an ordinary length, from 1 to 8 games, so 400 games
    // take at least 50 sessions.
    SoakOptions spread;
    spread.games = 400;
    spread.heapGames = 0;
    const StandInRun run(spread);
    for (std::size_t i = 0; i < run.plans.size(); ++i) {
        EXPECT_EQ(run.plans[i].seed, soakSessionSeed(1, i));
        EXPECT_GE(run.plans[i].games, 1);
        EXPECT_LE(run.plans[i].games, 8);
    }
    EXPECT_EQ(run.games(), 400u);
}

using SoakRead = CommandLineRead<SoakOptions>;

SoakRead readSoak(const std::vector<std::string>& arguments) { return readCommandLine(soakCommandLine, arguments); }

TEST(SoakRun, AReplayPlaysTheOneSessionItNames) {
    // The replay asks for 5 games while the run asks for 1; the session's own length must win.
    const SoakRead read = readSoak({"--seed", "77", "--session-games", "5", "--games", "1"});
    ASSERT_EQ(read.reading.outcome, CommandLineOutcome::run) << read.reading.error;
    const StandInRun run(read.options);
    ASSERT_EQ(run.plans.size(), 1u);
    EXPECT_EQ(run.plans[0].seed, 77u);
    EXPECT_EQ(run.plans[0].games, 5);
}

// The words of a report's replay line after the program's name.
std::vector<std::string> replayArguments(const std::string& report) {
    const std::string start = "replay: korval-soak ";
    const std::size_t at = report.find(start);
    if (at == std::string::npos) return {};
    // Takes the text between the start words and the line's end. With the start found at 10, its
    // 20 characters and a newline at 60, that is 60 - 10 - 20 = 30 characters from position 30.
    std::istringstream line(report.substr(at + start.size(), report.find('\n', at) - at - start.size()));
    std::vector<std::string> words;
    for (std::string word; line >> word;) words.push_back(word);
    return words;
}

// The breach's replay line is one the soak takes, for every session a run can be asked for.
TEST(SoakRun, ABreachStopsTheRunAndSaysHowToReplayIt) {
    struct Case {
        std::uint64_t games;
        std::uint64_t heapGames;
        int breachingSession;
    };
    // The first case breaches in an ordinary session after two good ones. The second breaches in
    // the heap session, whose 3000000 games are far beyond an ordinary length and must still be
    // accepted by --session-games.
    for (const Case c : {Case{100, 0, 3}, Case{3000000, 2147483647, 1}}) {
        SoakOptions options;
        options.games = c.games;
        options.heapGames = c.heapGames;
        std::ostringstream report;
        int sessions = 0;
        SoakPlan breached;
        const int status = runSoak(
            options,
            [&](const SoakPlan& plan) -> SoakFigures {
                if (++sessions == c.breachingSession) {
                    // Kept before the throw, because the breach itself carries only a description
                    // and the replay is compared with this plan below.
                    breached = plan;
                    throw SoakBreach{"seed " + std::to_string(plan.seed) + ": the cursor ran away"};
                }
                SoakFigures figures;
                figures.games = static_cast<std::uint64_t>(plan.games);
                return figures;
            },
            report);
        // Sessions are counted from 1 here but seeded from index 0.
        const std::string seed = std::to_string(soakSessionSeed(1, static_cast<std::uint64_t>(c.breachingSession - 1)));
        EXPECT_EQ(status, 1);
        EXPECT_EQ(sessions, c.breachingSession);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the report begins with the breach.
        EXPECT_EQ(report.str().rfind("BREACH: seed " + seed + ": the cursor ran away\n  replay: korval-soak --seed " +
                                         seed + " --session-games " + std::to_string(breached.games) + "\n",
                                     0),
                  0u)
            << report.str();
        // Only sessions that finished count: a breach in the third gives 2.
        EXPECT_NE(report.str().find("sessions: " + std::to_string(c.breachingSession - 1) + "\n"), std::string::npos)
            << report.str();
        EXPECT_NE(report.str().find("breaches: 1\n"), std::string::npos) << report.str();
        const SoakRead replay = readSoak(replayArguments(report.str()));
        ASSERT_EQ(replay.reading.outcome, CommandLineOutcome::run) << report.str() << replay.reading.error;
        const SoakPlan again = soakSessionPlan(replay.options, 0, 0);
        EXPECT_EQ(again.seed, breached.seed);
        EXPECT_EQ(again.games, breached.games);
    }
}

// Checks the defaults, both spellings of a value ("--games 12" and "--session-games=..."), the
// largest numbers accepted and the refusals. Giving --seed is what turns a run into a replay;
// --session-games alone does not.
TEST(SoakRun, OptionsNeedAKnownNameAndANumberThatTheyHold) {
    const SoakRead none = readSoak({});
    ASSERT_EQ(none.reading.outcome, CommandLineOutcome::run);
    EXPECT_FALSE(none.options.replay);
    const SoakRead given =
        readSoak({"--games", "12", "--run-seed", "4", "--heap-games", "0", "--session-games=2147483647"});
    ASSERT_EQ(given.reading.outcome, CommandLineOutcome::run) << given.reading.error;
    const SoakOptions& options = given.options;
    EXPECT_EQ(options.games, 12u);
    EXPECT_EQ(options.runSeed, 4u);
    EXPECT_EQ(options.heapGames, 0u);
    EXPECT_EQ(options.sessionGames, 2147483647u);
    EXPECT_FALSE(options.replay);
    // The largest 64-bit value, 2^64 - 1; the refused list below has the number one higher.
    const SoakRead replay = readSoak({"--seed=18446744073709551615"});
    EXPECT_EQ(replay.reading.outcome, CommandLineOutcome::run) << replay.reading.error;
    EXPECT_EQ(replay.options.seed, 18446744073709551615u);
    EXPECT_TRUE(replay.options.replay);
    // Each with the option the message must name.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"--games"}, "--games"},
        {{"--games", "many"}, "--games"},
        {{"--games", "-1"}, "--games"},
        {{"--games", "18446744073709551616"}, "--games"},
        {{"--bogus", "1"}, "--bogus"},
        {{"12"}, "12"},
        {{"--seed", "1", "--session-games", "3000000000"}, "--session-games"},
        {{"--session-games", "2147483648"}, "--session-games"},
        {{"--heap-games", "4294967296"}, "--heap-games"},
    };
    // The refused numbers include ones that would look valid if narrowed: 4294967296 is 2^32 and
    // would become 0 in 32 bits, and 2147483648 is one past the largest int.
    for (const auto& [arguments, named] : bad) {
        const SoakRead result = readSoak(arguments);
        ASSERT_EQ(result.reading.outcome, CommandLineOutcome::wrong) << named;
        EXPECT_NE(result.reading.error.find(named), std::string::npos) << result.reading.error;
        EXPECT_EQ(result.reading.error.find('\n'), std::string::npos) << result.reading.error;
    }
}

// korval-soak itself: a number past what its option holds is a usage error that names the option,
// not a breach.
TEST(SoakRun, TheSoakRefusesANumberPastWhatItsOptionHolds) {
    const ProgramRun run = runBuiltProgram("korval-soak", "--seed 1 --session-games 3000000000", "", {"", "/dev/null"});
    // A breach makes the run return 1, so 2 tells a usage error apart from it.
    EXPECT_EQ(run.status, 2);
    const std::string firstLine = run.errors.substr(0, run.errors.find('\n'));
    EXPECT_NE(firstLine.find("--session-games"), std::string::npos) << firstLine;
}

// The picture checks find a mark left outside the fields, and a field that does not show its text.
TEST(SoakPictures, FindAMarkOutsideTheFieldsAndAFieldNotShowingItsText) {
    DisplaySurface picture;
    picture.mode = mode640x200;
    picture.width = 640;
    picture.height = 200;
    picture.pixels.assign(640 * 200, 0);
    // Blank cells must agree with blank pixels, or the field would fail its check before any mark
    // is made.
    for (auto& row : picture.textCells) row.fill(' ');
    const std::vector<std::uint8_t> fresh = picture.pixels;
    const TextField field{2, 3, 4};  // pixels x 16 to 31, y 8 to 15

    EXPECT_EQ(changeOutsideFields(picture, fresh, {&field, 1}), std::nullopt);
    EXPECT_EQ(fieldNotShowingItsText(picture, {&field, 1}), std::nullopt);

    DisplaySurface markedInField = picture;
    // One byte per pixel, row by row, so this is x 20, y 10. With 8 by 8 characters it falls in
    // column 20 / 8 + 1 = 3 and row 10 / 8 + 1 = 2, inside the field, so only the text check may
    // report it.
    markedInField.pixels[10 * 640 + 20] = 1;
    EXPECT_EQ(changeOutsideFields(markedInField, fresh, {&field, 1}), std::nullopt);
    EXPECT_EQ(fieldNotShowingItsText(markedInField, {&field, 1}),
              "row 2 column 3 (\" \") does not show its character: pixel (20, 10)");

    DisplaySurface markedOutside = picture;
    // The first pixel to the right of the field, whose last is x 31, so an edge that is off by one
    // shows.
    markedOutside.pixels[10 * 640 + 32] = 1;
    EXPECT_EQ(changeOutsideFields(markedOutside, fresh, {&field, 1}),
              "pixel (32, 10) differs from the fresh map screen");
}

// Taking a sprite off a copy restores the picture from before it was put, and leaves the original.
TEST(SoakPictures, ASpriteTakenOffACopyLeavesThePictureBeneath) {
    SimMachine machine(SimSettings{.graphicsModes = {DisplayMode::graphics640x200}});
    Services services(machine.pc());
    Screen& screen = services.screen;
    screen.setDisplayMode(mode640x200);
    // Makes world units equal pixels with y downwards, so the coordinates below can be read as
    // pixels.
    screen.setWorldWindow({0, 0}, {639, 199}, YAxis::down);
    screen.drawLine({0, 0}, {639, 199});
    screen.drawCircle({100, 50}, 4);
    SpriteImage dot;
    // The box of 9 by 9 pixels that just holds the circle: 100 and 50, each plus and minus 4.
    screen.captureImage({96, 46}, {104, 54}, dot);
    const std::vector<std::uint8_t> beneath = screen.display().pixels;
    // Near x 300 the diagonal line runs at about y 93, so a sprite with its top left corner here
    // lies across it and the restored picture has more than blank background to get right.
    screen.putImage({300, 90}, dot);
    // A copy by value, to be compared later with the screen's own surface.
    const DisplaySurface shown = screen.display();

    const DisplaySurface copy = withSpriteTakenOff(shown, screen.toPixel({300, 90}), dot);
    EXPECT_EQ(copy.pixels, beneath);
    EXPECT_EQ(shown.pixels, screen.display().pixels);
    // Shows that the sprite changed the picture at all; otherwise the restoring check would pass
    // without proving anything.
    EXPECT_NE(shown.pixels, beneath);
}

}  // namespace
}  // namespace korval

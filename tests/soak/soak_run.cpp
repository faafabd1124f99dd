/*
 * Turns the command line's options into a series of sessions, has a callback play them and prints
 * the summed figures. Each session's plan follows from the options, its index and the games played
 * so far, so equal options give equal plans as long as the sessions play alike. The run goes on
 * until its games are used up, a replay has played its one session, or a session throws a breach.
 */
#include "soak/soak_run.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace korval {

namespace {

constexpr int mostGamesPerSession = 8;
// A session's games, as the heap check's first session or a replay asks for them, are counted in an int.
constexpr std::uint64_t mostGamesInASession = std::numeric_limits<int>::max();
constexpr int breachStatus = 1;
constexpr double secondsPerHour = 3600;

// Gives 1 to 8 games from the seed alone, so a replay can work the number out again: seed 17 gives
// 1 + 17 % 8 = 2.
std::uint64_t gamesFor(std::uint64_t seed) { return 1 + seed % mostGamesPerSession; }

void printFigures(std::ostream& out, std::uint64_t sessions, const SoakFigures& total, bool breached) {
    // %llu takes an unsigned long long, which std::uint64_t need not be on every platform.
    const auto count = [](std::uint64_t n) { return static_cast<unsigned long long>(n); };
    char report[512];
    std::snprintf(report, sizeof report,
                  "sessions: %llu\ngames played: %llu (%llu to time's up, %llu stopped with ESC, the longest %.1f s)\n"
                  "virtual hours: %.1f (%llu midnights, %llu clock jumps of an hour)\nkeys typed: %llu (%llu held)\n"
                  "breaches: %d\n",
                  count(sessions), count(total.games), count(total.timeUps), count(total.escapes), total.longestGame,
                  total.virtualSeconds / secondsPerHour, count(total.midnights), count(total.clockJumps),
                  count(total.keysTyped), count(total.keysHeld), breached ? 1 : 0);
    out << report;
}

// What the soak does and how it ends: its help is its manual.
std::string about() {
    return "Plays whole sessions of the program on the simulated machine under random but reproducible\n"
           "key streams, and stops at the first broken promise with the way to replay it. Ends with 0\n"
           "when every promise held, " +
           std::to_string(breachStatus) + " after a breach, " + std::to_string(wrongUsageStatus) +
           " for a wrong option, " + std::to_string(unwritableReportStatus) +
           " when the report cannot be written and " + std::to_string(unwritableAnswerStatus) +
           "\nwhen the help or the version cannot be written, the last two with the reason on standard error.\n";
}

}  // namespace

CommandLine soakCommandLine(SoakOptions& options) {
    constexpr std::uint64_t anyNumber = std::numeric_limits<std::uint64_t>::max();
    CommandLine commandLine("korval-soak", "[options]", about());
    commandLine.addOption("--games", wholeNumber<std::uint64_t>("N", 0, anyNumber, options.games),
                          "games to play in all (default 10000)");
    commandLine.addOption("--run-seed", wholeNumber<std::uint64_t>("R", 0, anyNumber, options.runSeed),
                          "the seed from which every session's seed is drawn (default 1)");
    commandLine.addOption("--heap-games", wholeNumber<std::uint64_t>("M", 0, mostGamesInASession, options.heapGames),
                          "games of the first session, whose heap after 10 games and after all of\n"
                          "them must be the same (default 1000; 0 leaves the check out)");
    OptionValue seed = wholeNumber<std::uint64_t>("S", 0, anyNumber, options.seed);
    // Wraps the option's own reader so that giving --seed also switches to replay. The flag marks
    // a replay, not the seed's value, so seed 0 can be replayed too. The lambda keeps a reference
    // to `options`, which must therefore outlive the returned command line.
    seed.read = [readSeed = std::move(seed.read), &options](std::string_view text) {
        options.replay = true;
        return readSeed(text);
    };
    commandLine.addOption("--seed", std::move(seed), "replays the one session with this seed (as a breach names it)");
    commandLine.addOption("--session-games",
                          wholeNumber<std::uint64_t>("G", 0, mostGamesInASession, options.sessionGames),
                          "the games of that session (default: as the run chose them)");
    return commandLine;
}

SoakPlan soakSessionPlan(const SoakOptions& options, std::uint64_t index, std::uint64_t gamesPlayed) {
    SoakPlan plan;
    if (options.replay) {
        plan.seed = options.seed;
        // Zero session games means none were asked for, and the seed decides.
        plan.games = static_cast<int>(options.sessionGames > 0 ? options.sessionGames : gamesFor(plan.seed));
        return plan;
    }
    plan.seed = soakSessionSeed(options.runSeed, index);
    const std::uint64_t wanted = index == 0 && options.heapGames > 0 ? options.heapGames : gamesFor(plan.seed);
    // Compared before subtracting, as the unsigned difference would wrap to a huge number. With
    // 10000 games asked for and 9995 played, 5 are left, so a session that wants 7 gets 5.
    const std::uint64_t left = options.games > gamesPlayed ? options.games - gamesPlayed : 0;
    plan.games = static_cast<int>(std::min(wanted, left));
    return plan;
}

int runSoak(const SoakOptions& options, const PlaySession& playSession, std::ostream& out) {
    SoakFigures total;
    std::uint64_t sessions = 0;
    bool breached = false;
    // The second condition lets a replay play its session even when --games is 0.
    for (std::uint64_t index = 0; total.games < options.games || (options.replay && sessions == 0); ++index) {
        const SoakPlan plan = soakSessionPlan(options, index, total.games);
        try {
            // A breach leaves playSession by exception, so the broken session adds neither to the
            // figures nor to the session count.
            total.add(playSession(plan));
            ++sessions;
        } catch (const SoakBreach& breach) {
            // The games are named beside the seed because the heap check or the end of the run may
            // have set a number that the seed alone would not give.
            out << "BREACH: " << breach.description << "\n  replay: korval-soak --seed " << plan.seed
                << " --session-games " << plan.games << "\n";
            breached = true;
            break;
        }
        if (options.replay) break;
    }
    // Printed after a breach as well, for the sessions completed before it.
    printFigures(out, sessions, total, breached);
    return breached ? breachStatus : 0;
}

}  // namespace korval

/*
 * Plays soak sessions one after another until the wanted number of games is reached or a session
 * throws a breach, then prints the totals and returns the exit status. Each session is planned
 * from the options, its index and the games played so far, with no other state, so the same
 * options give the same plans as long as the sessions report the same game counts. The playing
 * itself is passed in as a function, which keeps this loop independent of the machine.
 */
#include "machines/sim/soak_run.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

namespace korval {

namespace {

constexpr int mostGamesPerSession = 8;
constexpr int breachStatus = 1;
constexpr double secondsPerHour = 3600;

// from_chars stops at the first character that is no digit, so the pointer test is what refuses
// "10x".
bool readNumber(std::string_view text, std::uint64_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// The remainder is 0 to 7, so a session gets at least one game and the loop in runSoak can move
// on.
std::uint64_t gamesFor(std::uint64_t seed) { return 1 + seed % mostGamesPerSession; }

void printFigures(std::ostream& out, std::uint64_t sessions, const SoakFigures& total, bool breached) {
    const auto count = [](std::uint64_t n) { return static_cast<unsigned long long>(n); };
    char report[512];
    // Bounded by the buffer: a longer report would be cut short, still ending in a null character.
    std::snprintf(report, sizeof report,
                  "sessions: %llu\ngames played: %llu (%llu to time's up, %llu stopped with ESC, the longest %.1f s)\n"
                  "virtual hours: %.1f (%llu midnights, %llu clock jumps of an hour)\nkeys typed: %llu\nbreaches: %d\n",
                  count(sessions), count(total.games), count(total.timeUps), count(total.escapes), total.longestGame,
                  total.virtualSeconds / secondsPerHour, count(total.midnights), count(total.clockJumps),
                  count(total.keysTyped), breached ? 1 : 0);
    out << report;
}

}  // namespace

// Any unknown name, missing number or malformed number discards everything read so far, so the
// caller gets either complete options or nothing.
std::optional<SoakOptions> parseSoakOptions(const std::vector<std::string>& arguments) {
    SoakOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        std::uint64_t value = 0;
        if (i + 1 >= arguments.size() || !readNumber(arguments[i + 1], value)) return std::nullopt;
        ++i;
        if (name == "--games") {
            options.games = value;
        } else if (name == "--run-seed") {
            options.runSeed = value;
        } else if (name == "--heap-games") {
            options.heapGames = value;
        } else if (name == "--seed") {
            options.replay = true;
            options.seed = value;
        } else if (name == "--session-games") {
            options.sessionGames = value;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

SoakPlan soakSessionPlan(const SoakOptions& options, std::uint64_t index, std::uint64_t gamesPlayed) {
    SoakPlan plan;
    // A replay ignores the index, the games played and the --games limit, since it has to repeat
    // one session as it was.
    if (options.replay) {
        plan.seed = options.seed;
        plan.games = static_cast<int>(options.sessionGames > 0 ? options.sessionGames : gamesFor(plan.seed));
        return plan;
    }
    plan.seed = soakSessionSeed(options.runSeed, index);
    // Only the first session is lengthened for the heap check; later ones take their count from
    // their seed.
    const std::uint64_t wanted = index == 0 && options.heapGames > 0 ? options.heapGames : gamesFor(plan.seed);
    // Tested before subtracting, because the unsigned difference would wrap round to a huge
    // number.
    const std::uint64_t left = options.games > gamesPlayed ? options.games - gamesPlayed : 0;
    // The last session is cut to fit: with 10000 games wanted and 9995 played, a seed asking for 8
    // games gets 5.
    plan.games = static_cast<int>(std::min(wanted, left));
    return plan;
}

int runSoak(const SoakOptions& options, const PlaySession& playSession, std::ostream& out) {
    SoakFigures total;
    std::uint64_t sessions = 0;
    bool breached = false;
    // With --games 0 and no replay no session runs, and the report shows zeros.
    for (std::uint64_t index = 0; total.games < options.games || (options.replay && sessions == 0); ++index) {
        const SoakPlan plan = soakSessionPlan(options, index, total.games);
        try {
            // If playSession throws, neither the totals nor the session count changes.
            total.add(playSession(plan));
            ++sessions;
        } catch (const SoakBreach& breach) {
            // Both numbers are needed to replay, since the heap check or the games left may have
            // overruled the seed's own count.
            out << "BREACH: " << breach.description << "\n  replay: korval-soak --seed " << plan.seed
                << " --session-games " << plan.games << "\n";
            breached = true;
            break;
        }
        if (options.replay) break;
    }
    printFigures(out, sessions, total, breached);
    return breached ? breachStatus : 0;
}

}  // namespace korval

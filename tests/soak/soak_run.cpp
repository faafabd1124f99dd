#include "soak/soak_run.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>

namespace korval {

namespace {

constexpr int mostGamesPerSession = 8;
// A session's games, as the heap check's first session or a replay asks for them, are counted in an int.
constexpr std::uint64_t mostGamesInASession = std::numeric_limits<int>::max();
constexpr int breachStatus = 1;
constexpr double secondsPerHour = 3600;

bool readNumber(std::string_view text, std::uint64_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

std::uint64_t gamesFor(std::uint64_t seed) { return 1 + seed % mostGamesPerSession; }

void printFigures(std::ostream& out, std::uint64_t sessions, const SoakFigures& total, bool breached) {
    const auto count = [](std::uint64_t n) { return static_cast<unsigned long long>(n); };
    char report[512];
    std::snprintf(report, sizeof report,
                  "sessions: %llu\ngames played: %llu (%llu to time's up, %llu stopped with ESC, the longest %.1f s)\n"
                  "virtual hours: %.1f (%llu midnights, %llu clock jumps of an hour)\nkeys typed: %llu\nbreaches: %d\n",
                  count(sessions), count(total.games), count(total.timeUps), count(total.escapes), total.longestGame,
                  total.virtualSeconds / secondsPerHour, count(total.midnights), count(total.clockJumps),
                  count(total.keysTyped), breached ? 1 : 0);
    out << report;
}

}  // namespace

ParsedSoakOptions parseSoakOptions(const std::vector<std::string>& arguments) {
    SoakOptions options;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& name = arguments[i];
        std::uint64_t* field = nullptr;
        std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
        if (name == "--games") {
            field = &options.games;
        } else if (name == "--run-seed") {
            field = &options.runSeed;
        } else if (name == "--heap-games") {
            field = &options.heapGames;
            most = mostGamesInASession;
        } else if (name == "--seed") {
            field = &options.seed;
            options.replay = true;
        } else if (name == "--session-games") {
            field = &options.sessionGames;
            most = mostGamesInASession;
        } else {
            return SoakOptionError{"korval-soak: unknown option " + name};
        }
        if (i + 1 == arguments.size()) return SoakOptionError{"korval-soak: " + name + " needs a number"};
        if (!readNumber(arguments[i + 1], *field) || *field > most) {
            return SoakOptionError{"korval-soak: " + name + " takes a whole number from 0 to " + std::to_string(most) +
                                   ", not " + arguments[i + 1]};
        }
    }
    return options;
}

SoakPlan soakSessionPlan(const SoakOptions& options, std::uint64_t index, std::uint64_t gamesPlayed) {
    SoakPlan plan;
    if (options.replay) {
        plan.seed = options.seed;
        plan.games = static_cast<int>(options.sessionGames > 0 ? options.sessionGames : gamesFor(plan.seed));
        return plan;
    }
    plan.seed = soakSessionSeed(options.runSeed, index);
    const std::uint64_t wanted = index == 0 && options.heapGames > 0 ? options.heapGames : gamesFor(plan.seed);
    const std::uint64_t left = options.games > gamesPlayed ? options.games - gamesPlayed : 0;
    plan.games = static_cast<int>(std::min(wanted, left));
    return plan;
}

int runSoak(const SoakOptions& options, const PlaySession& playSession, std::ostream& out) {
    SoakFigures total;
    std::uint64_t sessions = 0;
    bool breached = false;
    for (std::uint64_t index = 0; total.games < options.games || (options.replay && sessions == 0); ++index) {
        const SoakPlan plan = soakSessionPlan(options, index, total.games);
        try {
            total.add(playSession(plan));
            ++sessions;
        } catch (const SoakBreach& breach) {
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

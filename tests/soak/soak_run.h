#pragma once
// A soak run: its options, the sessions it plays one after another until it has played the games
// asked for, and the report it prints.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "soak/soak_session.h"

namespace korval {

inline constexpr const char* soakUsage =
    "usage: korval-soak [--games N] [--run-seed R] [--heap-games M] [--seed S [--session-games G]]\n"
    "  --games         games to play in all (default 10000)\n"
    "  --run-seed      the seed from which every session's seed is drawn (default 1)\n"
    "  --heap-games    games of the first session, whose heap after 10 games and after all of\n"
    "                  them must be the same (default 1000; 0 leaves the check out)\n"
    "  --seed          replays the one session with this seed (as a breach names it)\n"
    "  --session-games the games of that session (default: as the run chose them)\n";

struct SoakOptions {
    std::uint64_t games = 10000;
    std::uint64_t runSeed = 1;
    std::uint64_t heapGames = 1000;
    bool replay = false;
    std::uint64_t seed = 0;
    std::uint64_t sessionGames = 0;
};

// A one-line message naming the option that is unknown, lacks its number or has one past what
// it holds.
struct SoakOptionError {
    std::string message;
};
using ParsedSoakOptions = std::variant<SoakOptions, SoakOptionError>;

ParsedSoakOptions parseSoakOptions(const std::vector<std::string>& arguments);

// The seed and the games of the index-th session of a run that has played `gamesPlayed` games.
// The first session is the long one of the heap check; no session goes past the run's games.
SoakPlan soakSessionPlan(const SoakOptions& options, std::uint64_t index, std::uint64_t gamesPlayed);

// Plays the run's sessions, stopping at the first breach, and prints the breach with the way to
// replay it and then the run's figures; returns 1 after a breach, else 0.
using PlaySession = std::function<SoakFigures(const SoakPlan&)>;
int runSoak(const SoakOptions& options, const PlaySession& playSession, std::ostream& out);

}  // namespace korval

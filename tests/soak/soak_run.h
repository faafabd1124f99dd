#pragma once
// A soak run: its options, the sessions it plays one after another until it has played the games
// asked for, and the report it prints.

#include <cstdint>
#include <functional>
#include <ostream>

#include "machines/command_line.h"
#include "soak/soak_session.h"

namespace korval {

struct SoakOptions {
    std::uint64_t games = 10000;
    std::uint64_t runSeed = 1;
    std::uint64_t heapGames = 1000;
    bool replay = false;
    std::uint64_t seed = 0;
    std::uint64_t sessionGames = 0;
};

// The report of the run could not be written (standard output on a full disk, closed, or a pipe
// whose reader has gone), as for korval-sim's replies.
inline constexpr int unwritableReportStatus = 3;

// korval-soak's command line, which reads its options into `options`.
CommandLine soakCommandLine(SoakOptions& options);

// The seed and the games of the index-th session of a run that has played `gamesPlayed` games.
// The first session is the long one of the heap check; no session goes past the run's games.
SoakPlan soakSessionPlan(const SoakOptions& options, std::uint64_t index, std::uint64_t gamesPlayed);

// Plays the run's sessions, stopping at the first breach, and prints the breach with the way to
// replay it and then the run's figures; returns 1 after a breach, else 0.
using PlaySession = std::function<SoakFigures(const SoakPlan&)>;
int runSoak(const SoakOptions& options, const PlaySession& playSession, std::ostream& out);

}  // namespace korval

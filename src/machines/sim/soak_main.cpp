// korval-soak: plays many whole sessions of the program on the simulated machine with random but
// reproducible key streams and stops at the first broken promise, printing the session's seed.

#include <malloc.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "machines/sim/soak_session.h"

namespace {

// Every allocation of this process through operator new, counted by what malloc gave it.
std::size_t liveHeapBytes = 0;

// Counts the usable size of the block, not the size asked for, because release can ask malloc for
// the same figure again. A matched pair thus brings the counter back to where it was.
void* allocate(std::size_t size) {
    // malloc may answer a request for 0 bytes with null, which operator new would take for
    // exhausted memory.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p) liveHeapBytes += malloc_usable_size(p);
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    // The size has to be read before the block is freed.
    liveHeapBytes -= malloc_usable_size(p);
    std::free(p);
}

constexpr int defaultGames = 10000;
constexpr int defaultHeapGames = 1000;
constexpr int mostGamesPerSession = 8;
constexpr int badOptionStatus = 2;
constexpr int breachStatus = 1;
constexpr double secondsPerHour = 3600;

constexpr const char* usage =
    "usage: korval-soak [--games N] [--run-seed R] [--heap-games M] [--seed S [--session-games G]]\n"
    "  --games         games to play in all (default 10000)\n"
    "  --run-seed      the seed from which every session's seed is drawn (default 1)\n"
    "  --heap-games    games of the first session, whose heap after 10 games and after all of\n"
    "                  them must be the same (default 1000; 0 leaves the check out)\n"
    "  --seed          replays the one session with this seed (as a breach names it)\n"
    "  --session-games the games of that session (default: as the run chose them)\n";

// A sessionGames of 0 means the option was not given. The seed needs the separate replay flag,
// since 0 is a seed like any other.
struct Options {
    std::uint64_t games = defaultGames;
    std::uint64_t runSeed = 1;
    std::uint64_t heapGames = defaultHeapGames;
    bool replay = false;
    std::uint64_t seed = 0;
    std::uint64_t sessionGames = 0;
};

// Accepts only a whole unsigned decimal: empty text, a sign, a value beyond 64 bits and trailing
// characters as in "10x" all fail.
bool readNumber(std::string_view text, std::uint64_t& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// Arguments are taken in pairs of name and number, so a name without a number fails even if the
// name is known. When an option is repeated the last one counts. On failure the options may be
// partly filled, and main then uses none of them.
bool parse(const std::vector<std::string>& arguments, Options& options) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        std::uint64_t value = 0;
        if (i + 1 >= arguments.size() || !readNumber(arguments[i + 1], value)) return false;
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
            return false;
        }
    }
    return true;
}

// Gives 1 to 8 games: seed 15 gives 1 + 7 = 8 and seed 16 gives 1. It depends on the seed alone,
// so a replay without a game count finds the same number again.
int gamesFor(std::uint64_t seed) { return 1 + static_cast<int>(seed % mostGamesPerSession); }

}  // namespace

// These forms replace the library's for the whole process. Each new must end in allocate and each
// delete in release, or the live count would drift and the heap comparison would mean nothing.
void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The size passed in is ignored, because the count is kept in malloc's usable sizes.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

int main(int argc, char** argv) {
    using namespace korval;
    Options options;
    if (!parse(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::cerr << usage;
        return badOptionStatus;
    }
    SoakFigures total;
    std::uint64_t sessions = 0;
    int status = 0;
    // The second condition lets a replay run its one session even with --games 0.
    for (std::uint64_t index = 0; total.games < options.games || (options.replay && sessions == 0); ++index) {
        SoakPlan plan;
        plan.seed = options.replay ? options.seed : soakSessionSeed(options.runSeed, index);
        // The usual count, which the next two lines override: for the first session of a run with
        // the heap check on, and for a replay given an explicit count.
        plan.games = gamesFor(plan.seed);
        if (!options.replay && index == 0 && options.heapGames > 0) plan.games = static_cast<int>(options.heapGames);
        if (options.replay && options.sessionGames > 0) plan.games = static_cast<int>(options.sessionGames);
        // The counter is private to this program, so the session reads it through a callback.
        plan.liveHeapBytes = [] { return liveHeapBytes; };
        try {
            SoakSession session(plan);
            // A breach is thrown out of play before anything is added, so the totals cover only
            // sessions that ran to their end.
            total.add(session.play());
            ++sessions;
        } catch (const SoakBreach& breach) {
            // The game count is printed along with the seed because the seed alone would not give
            // back a first session of 1000 games.
            std::cout << "BREACH: " << breach.description << "\n  replay: korval-soak --seed " << plan.seed
                      << " --session-games " << plan.games << "\n";
            status = breachStatus;
            // Leaves the loop only, so the figures are still printed after a breach.
            break;
        }
        if (options.replay) break;
    }
    // The type behind uint64_t differs between platforms, while %llu needs exactly unsigned long
    // long.
    const auto count = [](std::uint64_t n) { return static_cast<unsigned long long>(n); };
    std::printf(
        "sessions: %llu\ngames played: %llu (%llu to time's up, %llu stopped with ESC, the longest %.1f s)\n"
        "virtual hours: %.1f (%llu midnights, %llu clock jumps of an hour)\nkeys typed: %llu\nbreaches: %d\n",
        count(sessions), count(total.games), count(total.timeUps), count(total.escapes), total.longestGame,
        total.virtualSeconds / secondsPerHour, count(total.midnights), count(total.clockJumps), count(total.keysTyped),
        status == breachStatus ? 1 : 0);
    return status;
}

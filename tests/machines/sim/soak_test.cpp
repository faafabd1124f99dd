#include "machines/sim/soak_session.h"

#include <gtest/gtest.h>

namespace korval {
namespace {

constexpr std::uint64_t runSeed = 20261222;
constexpr std::uint64_t shortSoakGames = 24;

// A short soak: whole sessions, every screen, both display modes, clocks over the day and just
// before midnight, until a couple of dozen games have been played without a broken promise.
TEST(Soak, ShortSoakKeepsEveryPromise) {
    std::uint64_t games = 0;
    for (std::uint64_t index = 0; games < shortSoakGames; ++index) {
        SoakPlan plan;
        plan.seed = soakSessionSeed(runSeed, index);
        plan.games = 1 + static_cast<int>(index % 4);
        try {
            games += SoakSession(plan).play().games;
        } catch (const SoakBreach& breach) {
            FAIL() << breach.description;
        }
    }
}

// A breach is only useful if its seed replays the same session.
TEST(Soak, ASeedReplaysTheSameSession) {
    SoakPlan plan;
    plan.seed = soakSessionSeed(runSeed, 99);
    plan.games = 2;
    const SoakFigures first = SoakSession(plan).play();
    const SoakFigures second = SoakSession(plan).play();
    EXPECT_EQ(first.games, 2u);
    EXPECT_EQ(first.keysTyped, second.keysTyped);
    EXPECT_EQ(first.virtualSeconds, second.virtualSeconds);
}

}  // namespace
}  // namespace korval

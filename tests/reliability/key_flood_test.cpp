// A million keys in one second on every waiting screen: the keyboard buffer holds its 15 keys,
// memory stays flat, and the screen still answers the first key that is typed afterwards.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/instructions.h"
#include "app/level_choice.h"
#include "app/main_menu.h"
#include "game/game.h"
#include "game/game_sim.h"
#include "game/targets.h"
#include "game/time_up.h"
#include "platform/key_buffer.h"
#include "services/tones.h"
#include "support/display_modes.h"

namespace korval::testing {
namespace {

constexpr double floodSeconds = 1;
constexpr int keysPerBurst = 100;  // a burst every 100 µs: a million keys a second
constexpr double burstSeconds = 0.0001;
constexpr std::uint64_t aMillion = 1000000;
// After the flood the buffer's 15 keys are handled first, each with a refusal tone of at most 2
// ticks, behind a full queue of 32 such tones.
constexpr double answerBound = (KeyBuffer::capacity + Tones::queuePlaces) * 2 * secondsPerClockTick + 0.5;
constexpr std::size_t heapSlackBytes = 64 * 1024;
// A screen throws away the keys typed before its prompt; a key this long after it is its own.
constexpr double discardingSeconds = 0.1;

// Every kind of key but the screens' leaving keys: letters, digits, and extended keys.
const std::array<std::string, 8> floodKeys{
    "a", "Q", "7", "0", extendedKey(scanCode::f10), extendedKey(scanCode::home), extendedKey(200), plainKey('\xe9')};

struct FloodedScreen {
    const char* name;
    std::function<void(GameSim&)> prepare;
    std::function<void(GameSim&)> run;
    std::string leavingKey;
    // Set when the leaving key only counts once this text is shown.
    std::string promptText = {};
};

std::size_t heapInUse() { return mallinfo2().uordblks; }

TEST(KeyFlood, AMillionKeysInASecondLeaveEveryScreenAnswering) {
    const FloodedScreen screens[] = {
        {"main menu", {}, [](GameSim& sim) { showMainMenu(sim.program); }, "1"},
        {"level choice", {}, [](GameSim& sim) { chooseLevel(sim.program); }, "2"},
        {"instructions", {}, [](GameSim& sim) { showInstructions(sim.program); }, escKey},
        {"game", {}, [](GameSim& sim) { playGame(sim.program); }, escKey},
        {"time's-up screen",
         [](GameSim& sim) {
             sim.state().eligibleTowns = 70;
             sim.state().targetX = 250;
             sim.state().targetY = 5140;
             chooseTarget(sim.program);
         },
         [](GameSim& sim) { showTimeUp(sim.program); }, "x", "Druk op een toets"},
    };
    for (const FloodedScreen& screen : screens) {
        SCOPED_TRACE(screen.name);
        GameSim sim(mode720x348, 1);
        if (screen.prepare) screen.prepare(sim);
        const std::size_t heapBefore = heapInUse();
        const double floodStart = sim.now();
        double floodEnd = -1;
        std::uint64_t typed = 0;
        std::size_t mostWaiting = 0;
        double promptedAt = -1;
        double keyTypedAt = -1;
        // The bursts come at their times whether or not the screen polls.
        for (std::uint64_t burst = 0; burst < aMillion / keysPerBurst; ++burst) {
            sim.after(static_cast<double>(burst) * burstSeconds, [&] {
                for (int i = 0; i < keysPerBurst; ++i) sim.type(floodKeys[typed++ % floodKeys.size()]);
                floodEnd = sim.now();
            });
        }
        sim.everyPoll([&] {
            mostWaiting = std::max(mostWaiting, sim.machine.keysWaiting());
            if (typed < aMillion) return;
            const bool prompted = screen.promptText.empty() || sim.textAt(24, 62, 17) == screen.promptText;
            if (promptedAt < 0 && prompted) promptedAt = sim.now();
            const bool pastDiscarding = promptedAt >= 0 && sim.now() - promptedAt >= discardingSeconds;
            if (keyTypedAt < 0 && pastDiscarding && sim.machine.keysWaiting() < KeyBuffer::capacity) {
                keyTypedAt = sim.now();
                sim.type(screen.leavingKey);
            }
            if (keyTypedAt >= 0 && sim.now() - keyTypedAt > answerBound)
                throw std::runtime_error("the screen did not answer its key");
        });
        EXPECT_NO_THROW(screen.run(sim));
        EXPECT_LE(floodEnd - floodStart, floodSeconds) << "a million keys within a second";
        EXPECT_LE(mostWaiting, KeyBuffer::capacity);
        EXPECT_GT(keyTypedAt, floodEnd);
        if (heapBefore > 0) {
            EXPECT_LE(heapInUse(), heapBefore + heapSlackBytes) << "the heap grew under the flood";
        }
    }
}

}  // namespace
}  // namespace korval::testing

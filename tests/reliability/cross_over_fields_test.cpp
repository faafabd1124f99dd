// The cross can reach into the score field in the top-right corner of the map. F1 there rewrites
// the field under the drawn cross; once the cross is taken off, the field must show only its text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/fields.h"
#include "game/game_sim.h"
#include "game/sprites.h"
#include "game/targets.h"
#include "support/display_modes.h"

namespace korval::testing {
namespace {

constexpr int scoreRow = 4;
constexpr int scoreColumn = 67;
constexpr int scoreLength = 11;

// The pixels of the score field's cells.
std::vector<std::uint8_t> scoreCells(const SimProgram& sim) {
    const DisplaySurface& display = sim.display();
    const DisplayModeInfo& mode = graphicsModeInfo(display.mode);
    std::vector<std::uint8_t> pixels;
    for (int y = (scoreRow - 1) * mode.cellHeight; y < scoreRow * mode.cellHeight; ++y) {
        for (int x = (scoreColumn - 1) * mode.cellWidth; x < (scoreColumn - 1 + scoreLength) * mode.cellWidth; ++x) {
            pixels.push_back(display.pixel(x, y));
        }
    }
    return pixels;
}

TEST(CrossOverFields, HelpWithTheCrossInTheTopRightCornerLeavesTheScoreFieldClean) {
    struct Case {
        DisplayMode mode;
        int cursorX;
        int cursorY;
    };
    // The farthest the cursor can go towards the corner, and a step back from it.
    for (const Case c : {Case{mode720x348, 654, 5164}, Case{mode720x348, 640, 5160}, Case{mode640x200, 654, 5164},
                         Case{mode640x200, 630, 5162}}) {
        SCOPED_TRACE(modeName(c.mode) + " at " + std::to_string(c.cursorX) + ", " + std::to_string(c.cursorY));
        GameSim sim(c.mode, 1);
        auto& state = sim.state();
        state.eligibleTowns = 70;
        state.targetX = 250;
        state.targetY = 5140;
        chooseTarget(sim.program);
        state.score = 9;
        writeScoreField(sim.program);
        state.cursorX = static_cast<std::int16_t>(c.cursorX);
        state.cursorY = static_cast<std::int16_t>(c.cursorY);

        putCursor(sim.program);
        giveHelp(sim.program);
        putCursor(sim.program);

        GameSim fresh(c.mode, 1);
        fresh.state().score = state.score;
        writeScoreField(fresh.program);
        EXPECT_EQ(scoreCells(sim), scoreCells(fresh)) << "pieces of the cross left in the score field";
        expectMapScreenOutside(sim, gameFields);
    }
}

}  // namespace
}  // namespace korval::testing

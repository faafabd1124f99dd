/*
 * Draws the map screen in both graphics modes and checks its text cells, the country's outline and
 * the empty prompt frame. The fixture owns the simulated program, and drawAtLevel must run first
 * in a test, since it starts the graphics, sets the level and calls showMapScreen. The tests then
 * examine the display pixel by pixel, leaving out the header text where only drawn lines matter.
 * The expected boxes are in pixels and come with the mode as the test's parameter.
 */
#include "display/map_screen.h"

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/display_modes.h"
#include "support/sim_program.h"

namespace korval::testing {
namespace {

// All four edges belong to the box, so one from 6 to 259 is 254 pixels wide.
struct PixelBox {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct ModeCase {
    DisplayMode mode;
    PixelBox outline;
    PixelBox frame;
};

class MapScreen : public ::testing::TestWithParam<ModeCase> {
protected:
    void drawAtLevel(int level) {
        sim.startGraphicsAndLoad();
        sim.state().level = static_cast<std::int16_t>(level);
        // The level choice leaves the menus' window in force.
        sim.services.screen.setWorldWindow({0, 0}, {1000, 500}, YAxis::up);
        // Counted after the start-up, so that only the clears of showMapScreen itself are
        // measured.
        clearsBefore = sim.clears();
        showMapScreen(sim.program);
    }
    bool lit(int x, int y) const { return sim.display().pixel(x, y) != 0; }
    // Pixels of the text cells the map screen writes: the title and the level line.
    bool inHeaderText(int x, int y) const {
        const DisplayModeInfo& info = graphicsModeInfo(GetParam().mode);
        // Pixels count from 0 and text cells from 1, hence the added 1.
        const int row = y / info.cellHeight + 1;
        const int column = x / info.cellWidth + 1;
        return (row == 2 && column >= 4 && column < 4 + 11) || (row == 4 && column >= 4 && column < 4 + 10);
    }

    SimProgram sim{SimSettings{.graphicsModes = {GetParam().mode}}};
    int clearsBefore = 0;
};

TEST_P(MapScreen, ShowsTheTitleAndTheLevelLine) {
    for (const int level : {1, 2}) {
        drawAtLevel(level);
        EXPECT_EQ(sim.clears(), clearsBefore + 1);
        EXPECT_EQ(sim.textAt(2, 1, 16), "   K O R V A L  ");
        EXPECT_EQ(sim.textAt(4, 1, 15), "   Niveau:  " + std::to_string(level) + "  ");
        for (int row = 1; row <= textRows; ++row) {
            if (row == 2 || row == 4) continue;
            EXPECT_EQ(sim.textAt(row, 1, textColumns), std::string(textColumns, ' ')) << "row " << row;
        }
    }
}

TEST_P(MapScreen, DrawsTheOutlineInItsPixelExtentsAndAnEmptyPromptFrame) {
    const ModeCase& c = GetParam();
    drawAtLevel(1);
    const DisplaySurface& shown = sim.display();
    const PixelBox frameInside{c.frame.left + 1, c.frame.top + 1, c.frame.right - 1, c.frame.bottom - 1};
    // Starts inside out, so the first lit pixel sets all four edges. If nothing is lit, the box
    // stays impossible and the extents fail.
    PixelBox drawn{shown.width, shown.height, -1, -1};
    int frameDark = 0;
    int insideLit = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            // The frame is sorted out before the outline because their boxes overlap: in
            // mode720x348 they share columns 117 to 259 and rows 251 to 313. A lit pixel inside
            // the frame therefore counts against the frame and never widens the outline.
            if (frameInside.contains(x, y)) {
                insideLit += lit(x, y) ? 1 : 0;
            } else if (c.frame.contains(x, y)) {
                const bool onFrame = x == c.frame.left || x == c.frame.right || y == c.frame.top || y == c.frame.bottom;
                frameDark += onFrame && !lit(x, y) ? 1 : 0;
            } else if (lit(x, y) && !inHeaderText(x, y)) {
                drawn = {std::min(drawn.left, x), std::min(drawn.top, y), std::max(drawn.right, x),
                         std::max(drawn.bottom, y)};
            }
        }
    }
    EXPECT_EQ(frameDark, 0);
    EXPECT_EQ(insideLit, 0) << "the prompt frame is empty";
    EXPECT_EQ(drawn.left, c.outline.left);
    EXPECT_EQ(drawn.top, c.outline.top);
    EXPECT_EQ(drawn.right, c.outline.right);
    EXPECT_EQ(drawn.bottom, c.outline.bottom);
}

TEST_P(MapScreen, TheOutlineIsClosedAndNoTownIsShown) {
    drawAtLevel(2);
    const DisplaySurface& shown = sim.display();
    // A closed outline keeps a flood from the screen's corner out of the country.
    std::vector<bool> reached(shown.pixels.size(), false);
    std::deque<std::pair<int, int>> open{{0, 0}};
    reached[0] = true;
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop_front();
        // Only steps along the axes are taken. A diagonal step could slip between two outline
        // pixels that touch at their corners.
        for (const auto& [nx, ny] :
             {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}}) {
            if (nx < 0 || ny < 0 || nx >= shown.width || ny >= shown.height) continue;
            const auto index = static_cast<std::size_t>(ny * shown.width + nx);
            if (reached[index] || lit(nx, ny)) continue;
            // Marked when queued, not when taken out, so no pixel enters the queue twice.
            reached[index] = true;
            open.emplace_back(nx, ny);
        }
    }
    // This needs the map's own world window in force: the menus' window set by drawAtLevel ends at
    // 500 upwards, far below 5085.
    const PixelPoint brussels = sim.services.screen.toPixel({435, 5085});
    EXPECT_FALSE(reached[static_cast<std::size_t>(brussels.y * shown.width + brussels.x)]);

    // The title screen showed every town as a single point; a line never leaves a pixel alone.
    int isolated = 0;
    // The outermost pixels are left out so that all eight neighbours of a tested pixel lie on the
    // display.
    for (int y = 1; y + 1 < shown.height; ++y) {
        for (int x = 1; x + 1 < shown.width; ++x) {
            if (!lit(x, y) || inHeaderText(x, y)) continue;
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) neighbours += (dx != 0 || dy != 0) && lit(x + dx, y + dy) ? 1 : 0;
            }
            isolated += neighbours == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(isolated, 0);
}

// The lambda names each instance after its mode, so a failure shows which display it came from.
INSTANTIATE_TEST_SUITE_P(BothDisplayModes, MapScreen,
                         ::testing::Values(ModeCase{mode720x348, {117, 69, 608, 313}, {6, 251, 259, 321}},
                                           ModeCase{mode640x200, {104, 40, 540, 180}, {6, 144, 230, 184}}),
                         [](const ::testing::TestParamInfo<ModeCase>& param) { return modeName(param.param.mode); });

}  // namespace
}  // namespace korval::testing

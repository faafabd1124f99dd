/*
 * Loads the built-in border on a simulated machine in each graphics mode and compares the bounding
 * box of the lit pixels with known extents.
 */
#include <gtest/gtest.h>

#include "machines/sim/sim_machine.h"
#include "mapdata/data_reader.h"
#include "mapdata/loading.h"
#include "screen_test_support.h"
#include "services/services.h"
#include "support/display_modes.h"

namespace korval {
namespace {

// The country's outline, drawn from the loaded border in the map's window, spans these pixels.
TEST(ScreenOutline, TheBorderCoversItsPixelExtents) {
    struct Case {
        DisplayMode mode;
        int left, top, right, bottom;
    };
    // Both boxes cover the same share of their screens: the left edge is 117 of 719 in one and 104
    // of 639 in the other, about 0.163 each.
    for (const Case c : {Case{mode720x348, 117, 69, 608, 313}, Case{mode640x200, 104, 40, 540, 180}}) {
        SimMachine machine(SimSettings{.graphicsModes = {DisplayMode::graphics640x200, DisplayMode::graphics720x348}});
        Services services(machine.pc());
        services.screen.setDisplayMode(c.mode);
        // The window must be set before the border is loaded, because loading also draws it.
        services.screen.setWorldWindow({160, 5210}, {730, 4920}, YAxis::up);
        DataReader data(builtInDataText(), services.runtime);
        BorderTable border{};
        loadBorder({data, services.screen, services.clock, services.runtime}, border);
        // With nothing lit the bounds stay zero and the checks below fail.
        const auto b = testing::litBounds(services.screen.display());
        EXPECT_EQ(b.left, c.left) << c.mode;
        EXPECT_EQ(b.top, c.top) << c.mode;
        EXPECT_EQ(b.right, c.right) << c.mode;
        EXPECT_EQ(b.bottom, c.bottom) << c.mode;
    }
}

}  // namespace
}  // namespace korval

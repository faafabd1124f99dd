/*
 * Checks how world coordinates become pixels and which text cells the drawn shapes reach, in the
 * 720x348 and 640x200 graphics modes. The table tests build a fresh ScreenTest for each case, set
 * the mode and then the window, and compare the result with worked-out numbers. Some tests ask
 * toPixel directly; others draw a box, take the bounds of the lit pixels and relate them to the
 * text grid through the mode's cell size.
 */
#include <gtest/gtest.h>

#include "screen_test_support.h"
#include "services/screen.h"
#include "support/display_modes.h"

namespace korval {
namespace {

using testing::expectRefused;
using testing::litBounds;
using testing::ScreenTest;

// The arguments of one setWorldWindow call. The corners are opposite ones and land on corner
// pixels of the screen; yAxis decides whether a larger y lies higher or lower.
struct Window {
    WorldPoint corner1;
    WorldPoint corner2;
    YAxis yAxis;
};

const Window mapWindow{{160, 5210}, {730, 4920}, YAxis::up};
// With y growing upward the origin is the bottom left pixel: (0, 0) maps to (0, 199) in 640x200.
const Window menuWindow{{0, 0}, {1000, 500}, YAxis::up};
// This window spans 639 by 199 units, the same as the steps between the outer pixels of 640x200,
// so there the mapping is a pure shift: (-315, -87) becomes (5, 13).
const Window instructionsWindow{{-320, -100}, {319, 99}, YAxis::down};

// The distance from the window's edge is scaled by the last pixel index over the window's extent,
// then rounded. World (180, 5180) in the map window at 720x348 gives x = 20 × 719 / 570 = 25.2, so
// 25, and y = (5210 − 5180) × 347 / 290 = 35.9, so 36. The factor is 719, not 720, because both
// window edges must land on existing pixels.
TEST(ScreenMapping, WorldPointsFallOnTheirPixels) {
    struct Case {
        DisplayMode mode;
        Window window;
        WorldPoint world;
        PixelPoint pixel;
    };
    const Case cases[] = {
        // The sprites' square around (180, 5180) and its centre.
        {mode720x348, mapWindow, {180, 5180}, {25, 36}},
        {mode640x200, mapWindow, {180, 5180}, {22, 21}},
        {mode720x348, mapWindow, {175, 5185}, {19, 30}},
        {mode720x348, mapWindow, {185, 5175}, {32, 42}},
        {mode640x200, mapWindow, {175, 5185}, {17, 17}},
        {mode640x200, mapWindow, {185, 5175}, {28, 24}},
        // The outline's extremes: x 253 to 642, y 4948 to 5152.
        {mode720x348, mapWindow, {253, 5152}, {117, 69}},
        {mode720x348, mapWindow, {642, 4948}, {608, 313}},
        {mode640x200, mapWindow, {253, 5152}, {104, 40}},
        {mode640x200, mapWindow, {642, 4948}, {540, 180}},
        // The prompt frame's corners.
        {mode720x348, mapWindow, {165, 5000}, {6, 251}},
        {mode720x348, mapWindow, {365, 4942}, {259, 321}},
        {mode640x200, mapWindow, {165, 5000}, {6, 144}},
        {mode640x200, mapWindow, {365, 4942}, {230, 184}},
        // The window's own corners are the screen's.
        {mode720x348, mapWindow, {160, 5210}, {0, 0}},
        {mode720x348, mapWindow, {730, 4920}, {719, 347}},
        {mode640x200, menuWindow, {0, 0}, {0, 199}},
        {mode640x200, menuWindow, {1000, 500}, {639, 0}},
        {mode720x348, menuWindow, {250, 425}, {180, 52}},
        {mode720x348, menuWindow, {750, 275}, {539, 156}},
        // y grows downward; 635 × 719 / 639 = 714.4992 lies just below a half.
        {mode720x348, instructionsWindow, {-315, -87}, {6, 23}},
        {mode720x348, instructionsWindow, {315, 87}, {714, 326}},
        {mode640x200, instructionsWindow, {-315, -87}, {5, 13}},
        {mode640x200, instructionsWindow, {315, 87}, {635, 187}},
    };
    for (const Case& c : cases) {
        ScreenTest t;
        t.screen.setDisplayMode(c.mode);
        t.screen.setWorldWindow(c.window.corner1, c.window.corner2, c.window.yAxis);
        EXPECT_EQ(t.screen.toPixel(c.world), c.pixel) << "mode " << c.mode << " at " << c.world.x << ", " << c.world.y;
    }
}

TEST(ScreenMapping, CornersInAnyOrderGiveTheSameWindow) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    // The x values are swapped compared with the map window. The same pixel as before shows that
    // swapped corners don't mirror the picture; only the YAxis argument sets a direction.
    t.screen.setWorldWindow({730, 5210}, {160, 4920}, YAxis::up);
    EXPECT_EQ(t.screen.toPixel({180, 5180}), (PixelPoint{25, 36}));
}

TEST(ScreenMapping, WithoutAWindowCoordinatesArePixelsRoundedHalfToEven) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    // Both inputs lie halfway: 2.5 goes down to 2 and 3.5 goes up to 4, while rounding halves
    // upward would give 3 and 4.
    EXPECT_EQ(t.screen.toPixel({2.5, 3.5}), (PixelPoint{2, 4}));
    // The result is not clipped to the screen: -0.6 becomes pixel -1.
    EXPECT_EQ(t.screen.toPixel({-0.6, 199.4}), (PixelPoint{-1, 199}));
}

TEST(ScreenMapping, AnEmptyWindowIsRefusedAndTheOldOneStays) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    t.setMapWindow();
    // One window has no width and the other no height; either would make the scale divide by zero.
    for (const Window& w : {Window{{5, 0}, {5, 10}, YAxis::up}, Window{{0, 7}, {10, 7}, YAxis::down}}) {
        expectRefused([&] { t.screen.setWorldWindow(w.corner1, w.corner2, w.yAxis); });
        // The map window's known pixel proves that the refused call changed neither the corners
        // nor the axis.
        EXPECT_EQ(t.screen.toPixel({180, 5180}), (PixelPoint{25, 36}));
    }
}

TEST(ScreenMapping, FarOffCoordinatesStayFinite) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    // Values this large overflow any integer type, so the conversion has to limit them. The bounds
    // below ask only for the right sign and a size beyond 32 bits, not for an exact limit.
    const PixelPoint far = t.screen.toPixel({1e300, -1e300});
    EXPECT_GT(far.x, 1'000'000'000'000LL);
    EXPECT_LT(far.y, -1'000'000'000'000LL);
}

// The text cells that a box's lit pixels reach.
TEST(ScreenMapping, FramesReachTheirTextCells) {
    struct Case {
        DisplayMode mode;
        Window window;
        WorldPoint corner1;
        WorldPoint corner2;
        // Rows and columns count from 1, as in the text calls, and both ends are included.
        int firstRow, lastRow, firstColumn, lastColumn;
    };
    const Case cases[] = {
        // The title box and the credit box.
        {mode720x348, mapWindow, {182, 5194}, {345, 5170}, 2, 4, 4, 26},
        {mode640x200, mapWindow, {182, 5194}, {345, 5170}, 2, 4, 4, 26},
        {mode720x348, mapWindow, {600, 5194}, {699, 5147}, 2, 6, 62, 76},
        {mode640x200, mapWindow, {600, 5194}, {699, 5147}, 2, 6, 62, 76},
        // The prompt frame: from the last pixel row of row 18, or the first of row 19.
        {mode720x348, mapWindow, {165, 4942}, {365, 5000}, 18, 23, 1, 29},
        {mode640x200, mapWindow, {165, 4942}, {365, 5000}, 19, 24, 1, 29},
        // The instructions' rules.
        {mode720x348, instructionsWindow, {-315, -87}, {315, -87}, 2, 2, 1, 80},
        {mode640x200, instructionsWindow, {-315, -87}, {315, -87}, 2, 2, 1, 80},
        {mode720x348, instructionsWindow, {-315, 87}, {315, 87}, 24, 24, 1, 80},
        {mode640x200, instructionsWindow, {-315, 87}, {315, 87}, 24, 24, 1, 80},
        // The menu's outer frame ends with the last pixel column of column 60.
        {mode720x348, menuWindow, {250, 425}, {750, 275}, 4, 12, 21, 60},
        {mode640x200, menuWindow, {250, 425}, {750, 275}, 4, 12, 21, 60},
    };
    for (const Case& c : cases) {
        ScreenTest t;
        t.screen.setDisplayMode(c.mode);
        t.screen.setWorldWindow(c.window.corner1, c.window.corner2, c.window.yAxis);
        t.screen.drawBox(c.corner1, c.corner2);
        // The screen is new for each case, so these bounds belong to this one box.
        const auto b = litBounds(t.surface());
        const DisplayModeInfo& info = graphicsModeInfo(c.mode);
        const auto where = ::testing::Message()
                           << "mode " << c.mode << ", box from " << c.corner1.x << ", " << c.corner1.y;
        // Integer division gives the cell index from 0, and 1 makes it a text row. The prompt
        // frame's top is pixel row 251 at 720x348: 251 / 14 + 1 = 18. At 640x200 it is row 144:
        // 144 / 8 + 1 = 19.
        EXPECT_EQ(b.top / info.cellHeight + 1, c.firstRow) << where;
        EXPECT_EQ(b.bottom / info.cellHeight + 1, c.lastRow) << where;
        EXPECT_EQ(b.left / info.cellWidth + 1, c.firstColumn) << where;
        EXPECT_EQ(b.right / info.cellWidth + 1, c.lastColumn) << where;
    }
}

// Text rows 20 to 22, columns 2 to 28, lie wholly inside the prompt frame; the rules stop a few
// pixels short of the screen's edges.
TEST(ScreenMapping, PromptTextFitsInsideItsFrame) {
    for (const DisplayMode mode : bothGraphicsModes) {
        ScreenTest t;
        t.screen.setDisplayMode(mode);
        t.setMapWindow();
        t.screen.drawBox({165, 4942}, {365, 5000});
        const auto frame = litBounds(t.surface());
        const DisplayModeInfo& info = graphicsModeInfo(mode);
        // Strict comparisons keep the frame's lines out of the text cells, because a character
        // rewrites its whole cell and would erase them. At 720x348 the top line is at 251, above
        // the 266 where row 20 begins.
        EXPECT_LT(frame.top, (20 - 1) * info.cellHeight) << mode;
        EXPECT_GT(frame.bottom, 22 * info.cellHeight - 1) << mode;
        EXPECT_LT(frame.left, (2 - 1) * info.cellWidth) << mode;
        EXPECT_GT(frame.right, 28 * info.cellWidth - 1) << mode;
    }
}

TEST(ScreenMapping, MenuTextsStandInsideTheInnerRectangle) {
    for (const DisplayMode mode : bothGraphicsModes) {
        ScreenTest t;
        t.screen.setDisplayMode(mode);
        t.screen.setWorldWindow(menuWindow.corner1, menuWindow.corner2, menuWindow.yAxis);
        // The box is filled, so the bounds of the lit pixels are those of the area behind the
        // texts.
        t.screen.fillBox({300, 400}, {700, 300});
        const auto inner = litBounds(t.surface());
        const DisplayModeInfo& info = graphicsModeInfo(mode);
        // The title (row 7, columns 30 to 50) and the credit (row 9, columns 29 to 52).
        EXPECT_LE(inner.top, (7 - 1) * info.cellHeight) << mode;
        // Touching the edge is allowed here, unlike for the prompt frame, since there is no line
        // to preserve. At 640x200 the fill ends at pixel row 80, and row 9 ends at 9 × 8 − 1 = 71.
        EXPECT_GE(inner.bottom, 9 * info.cellHeight - 1) << mode;
        EXPECT_LE(inner.left, (29 - 1) * info.cellWidth) << mode;
        EXPECT_GE(inner.right, 52 * info.cellWidth - 1) << mode;
    }
}

}  // namespace
}  // namespace korval

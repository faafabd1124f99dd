/*
 * Checks the screen service by reading back the surface it draws on: mode changes, lines, boxes,
 * points, circles and flood fills. Coordinates pass through the world window when one is set and
 * are pixels otherwise. Expected pictures come from a separate line calculation, from pixel counts
 * worked out by hand, or from the bounds of what is lit. The surface's change counter shows
 * whether a call touched the picture at all, and refused calls must leave the picture alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "screen_test_support.h"
#include "services/screen.h"
#include "support/display_modes.h"

namespace korval {
namespace {

using testing::expectRefused;
using testing::litBounds;
using testing::litCount;
using testing::sameSurface;
using testing::ScreenTest;

// A set of coordinates, so pictures can be compared whatever order their pixels were drawn in.
std::set<std::pair<int, int>> litPixels(const DisplaySurface& s) {
    std::set<std::pair<int, int>> lit;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (s.pixel(x, y)) lit.insert({x, y});
        }
    }
    return lit;
}

// An independent reckoning of a line's pixels: along the longer axis every coordinate, across it
// the exact line rounded half upwards, kept where it lies on the screen.
std::set<std::pair<int, int>> expectedLine(PixelPoint a, PixelPoint b, int width, int height) {
    std::set<std::pair<int, int>> lit;
    // A tie between the axes counts as running along x.
    const bool alongX = std::llabs(b.x - a.x) >= std::llabs(b.y - a.y);
    // The ends are put in rising order along the main axis, so a line gives the same pixels
    // whichever end comes first, and run is not negative.
    if ((alongX ? a.x : a.y) > (alongX ? b.x : b.y)) std::swap(a, b);
    const double run = static_cast<double>(alongX ? b.x - a.x : b.y - a.y);
    const double rise = static_cast<double>(alongX ? b.y - a.y : b.x - a.x);
    for (long long m = alongX ? a.x : a.y; m <= (alongX ? b.x : b.y); ++m) {
        const double along = static_cast<double>(m - (alongX ? a.x : a.y));
        // From 0,0 to 9,3, step 4 gives 12/9 + 0.5 = 1.83 and so row 1, while step 5 gives 2.17
        // and row 2. A run of 0 means both ends are the same point, where the division must be
        // skipped.
        const long long n =
            (alongX ? a.y : a.x) + (run == 0 ? 0 : static_cast<long long>(std::floor(along * rise / run + 0.5)));
        const long long x = alongX ? m : n;
        const long long y = alongX ? n : m;
        // Clipping comes last, pixel by pixel, so the slope is that of the whole line.
        if (x >= 0 && y >= 0 && x < width && y < height) lit.insert({static_cast<int>(x), static_cast<int>(y)});
    }
    return lit;
}

TEST(ScreenModes, AChangeClearsAndResetsEverything) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    t.setMapWindow();
    t.screen.fillBox({200, 5000}, {300, 5100});
    t.screen.writeAt(5, 10, "Korval");
    t.screen.setCursorVisible(true);
    // The counter has to go on rising through a mode change; starting again from zero could hide
    // the change from someone comparing counts.
    const auto changesBefore = t.surface().changes;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    const DisplaySurface& s = t.surface();
    EXPECT_EQ(s.mode, mode640x200);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 200);
    EXPECT_EQ(s.pixels.size(), 640u * 200u);
    EXPECT_EQ(litCount(s), 0);
    EXPECT_EQ(testing::rowText(s, 5), std::string(80, ' '));
    EXPECT_EQ(s.cursorRow, 1);
    EXPECT_EQ(s.cursorColumn, 1);
    EXPECT_FALSE(s.cursorVisible);
    EXPECT_GT(s.changes, changesBefore);
    // The window is gone: coordinates are pixels again.
    EXPECT_EQ(t.screen.toPixel({180, 5180}), (PixelPoint{180, 5180}));
}

TEST(ScreenModes, TextModeHasNoPixelsAndGreyOnBlack) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    t.screen.setDisplayMode(DisplayMode::text);
    // Other colours are set while already in text mode, so the next call shows that choosing the
    // same mode again still resets them.
    t.screen.setColours(15, 1);
    t.screen.setDisplayMode(DisplayMode::text);
    EXPECT_EQ(t.surface().width, 0);
    EXPECT_EQ(t.surface().height, 0);
    EXPECT_TRUE(t.surface().pixels.empty());
    EXPECT_EQ(t.surface().textForeground, 7);
    EXPECT_EQ(t.surface().textBackground, 0);
}

TEST(ScreenModes, AModeTheMachineLacksIsRefusedAndChangesNothing) {
    ScreenTest t(SimSettings{.graphicsModes = {DisplayMode::graphics640x200}});
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    t.screen.setPoint({10, 10});
    t.screen.writeAt(3, 4, "abc");
    // Copied once before the loop, so damage from any refused mode would also show in the rounds
    // after it.
    const DisplaySurface before = t.surface();
    for (int mode : {3, 1, 4, -1, 7}) {
        expectRefused([&] { t.screen.setDisplayMode(DisplayMode{mode}); });
        EXPECT_TRUE(sameSurface(t.surface(), before)) << "mode " << mode;
    }
}

TEST(ScreenModes, ColoursAreForTextModeOnly) {
    ScreenTest t;
    // The highest values accepted; the loop below goes one past each end of both ranges.
    t.screen.setColours(31, 15);
    EXPECT_EQ(t.surface().textForeground, 31);
    EXPECT_EQ(t.surface().textBackground, 15);
    for (const auto& colours : {std::pair{32, 0}, std::pair{-1, 0}, std::pair{7, 16}, std::pair{7, -1}}) {
        expectRefused([&] { t.screen.setColours(colours.first, colours.second); });
    }
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    expectRefused([&] { t.screen.setColours(7, 0); });
}

// Records how many pixels are lit when it is told of a clear. It keeps a reference to the live
// surface, so a notice sent after the clearing would count 0.
class ClearWatcher : public ScreenWatcher {
public:
    explicit ClearWatcher(const DisplaySurface& s) : surface_(s) {}
    void aboutToClear() override { litWhenTold = litCount(surface_); }
    // Starts at -1 to tell a notice that never came from one that found an empty screen.
    int litWhenTold = -1;

private:
    const DisplaySurface& surface_;
};

TEST(ScreenModes, ClearTellsItsWatcherFirstAndKeepsTheWindow) {
    ScreenTest t;
    ClearWatcher watcher(t.surface());
    t.screen.watch(&watcher);
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    t.setMapWindow();
    t.screen.setPoint({180, 5180});
    t.screen.writeAt(10, 10, "x");
    t.screen.clearScreen();
    // The watcher is declared after the screen and so is destroyed before it; it is taken off
    // while it still exists.
    t.screen.watch(nullptr);
    // The point alone lights one pixel, so more than one means the letter was still there too.
    EXPECT_GT(watcher.litWhenTold, 1);
    EXPECT_EQ(litCount(t.surface()), 0);
    EXPECT_EQ(testing::rowText(t.surface(), 10), std::string(80, ' '));
    EXPECT_EQ(t.surface().cursorRow, 1);
    EXPECT_EQ(t.surface().cursorColumn, 1);
    // The window still applies: without it the result would be 180, 5180 again.
    EXPECT_EQ(t.screen.toPixel({180, 5180}), (PixelPoint{25, 36}));
}

TEST(ScreenDrawing, EveryChangeIsCounted) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    auto changes = t.surface().changes;
    // Moves the mark up after each check, so every drawing call has to raise the counter by
    // itself.
    auto expectCounted = [&](const char* what) {
        EXPECT_GT(t.surface().changes, changes) << what;
        changes = t.surface().changes;
    };
    t.screen.drawLine({0, 0}, {10, 10});
    expectCounted("line");
    t.screen.drawBox({0, 0}, {10, 10});
    expectCounted("box");
    // Erasing counts as a change just as drawing does.
    t.screen.fillBox({0, 0}, {10, 10}, 0);
    expectCounted("filled box");
    t.screen.setPoint({5, 5});
    expectCounted("point");
    t.screen.drawCircle({50, 50}, 10);
    expectCounted("circle");
    // The seed is the centre of the circle just drawn, which is unlit, so the fill has something
    // to do.
    t.screen.floodFill({50, 50});
    expectCounted("fill");
    t.screen.writeText("a");
    expectCounted("text");
    t.screen.clearScreen();
    expectCounted("clear");
}

TEST(ScreenDrawing, LinesIncludeBothEndsAndAreTheSameEitherWay) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    // A single point, a shallow line, a steep one given from its lower end, a screen-wide diagonal
    // and a level line.
    const PixelPoint ends[][2] = {
        {{3, 4}, {3, 4}}, {{0, 0}, {9, 3}}, {{5, 20}, {1, 2}}, {{639, 0}, {0, 199}}, {{10, 10}, {30, 10}}};
    for (const auto& e : ends) {
        t.screen.clearScreen();
        t.screen.drawLine({double(e[0].x), double(e[0].y)}, {double(e[1].x), double(e[1].y)});
        const auto forward = litPixels(t.surface());
        EXPECT_EQ(forward, expectedLine(e[0], e[1], 640, 200));
        EXPECT_TRUE(forward.count({int(e[0].x), int(e[0].y)}));
        EXPECT_TRUE(forward.count({int(e[1].x), int(e[1].y)}));
        // The same line from its other end must light exactly the same pixels, or erasing it in
        // that direction would leave specks.
        t.screen.clearScreen();
        t.screen.drawLine({double(e[1].x), double(e[1].y)}, {double(e[0].x), double(e[0].y)});
        EXPECT_EQ(litPixels(t.surface()), forward);
    }
}

TEST(ScreenDrawing, ColourZeroErasesWhatColourOneDrew) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    t.setMapWindow();
    // Two crossing lines through the map window. Erasing takes the same world coordinates, so they
    // must round to the same pixels both times; the crossing point may be cleared twice.
    t.screen.drawLine({175, 5175}, {185, 5185});
    t.screen.drawLine({175, 5185}, {185, 5175});
    EXPECT_GT(litCount(t.surface()), 0);
    t.screen.drawLine({175, 5175}, {185, 5185}, 0);
    t.screen.drawLine({175, 5185}, {185, 5175}, 0);
    EXPECT_EQ(litCount(t.surface()), 0);
}

TEST(ScreenDrawing, OnlyColoursZeroAndOne) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    for (int colour : {2, -1}) {
        expectRefused([&] { t.screen.drawLine({0, 0}, {5, 5}, colour); });
        expectRefused([&] { t.screen.drawBox({0, 0}, {5, 5}, colour); });
        expectRefused([&] { t.screen.fillBox({0, 0}, {5, 5}, colour); });
    }
    // The refused calls must not have drawn part of their shape before failing.
    EXPECT_EQ(litCount(t.surface()), 0);
}

// The pixels drawn are those of the whole line that lie on the screen, however far off its ends.
TEST(ScreenDrawing, LinesAreClippedExactly) {
    struct Case {
        PixelPoint from, to;
    };
    // Some of these cross the screen with both ends outside it, one starts inside, and the last
    // three miss it altogether. Moving an end to the screen edge and rounding it there could
    // change the slope and shift pixels.
    const Case cases[] = {
        {{-3000, -1000}, {4000, 1200}}, {{320, 100}, {-900000, 70001}}, {{-50, 250}, {700, -40}},
        {{100, -5000}, {110, 9000}},    {{-1, -1}, {640, 200}},         {{-10, 50}, {-10, 150}},
        {{-100000, -3}, {100000, -3}},  {{2000, 2000}, {3000, 3000}},
    };
    for (const Case& c : cases) {
        ScreenTest t;
        t.screen.setDisplayMode(DisplayMode::graphics640x200);
        t.screen.drawLine({double(c.from.x), double(c.from.y)}, {double(c.to.x), double(c.to.y)});
        EXPECT_EQ(litPixels(t.surface()), expectedLine(c.from, c.to, 640, 200)) << c.from.x << ", " << c.from.y;
    }
}

TEST(ScreenDrawing, EndsBeyondAnyScaleStillGiveTheirLine) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    // These ends fit in no integer type, so they have to be brought within range before they
    // become pixels, without tilting the line.
    t.screen.drawLine({-1e300, 100}, {1e300, 100});
    EXPECT_EQ(litCount(t.surface()), 640);
    const auto row = litBounds(t.surface());
    EXPECT_EQ(row.top, 100);
    EXPECT_EQ(row.bottom, 100);
    t.screen.clearScreen();
    t.screen.drawLine({-1e18, -1e18}, {1e18, 1e18});
    // The diagonal passes through 0,0 and leaves at the bottom, so it has one pixel for each of
    // the 200 rows.
    EXPECT_EQ(litCount(t.surface()), 200);
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(t.surface().pixel(i, i)) << i;
    t.screen.clearScreen();
    // This outline surrounds the screen with its edges far outside, and the filled box lies wholly
    // below, so neither lights a pixel.
    t.screen.drawBox({-1e15, -1e15}, {1e15, 1e15});
    t.screen.fillBox({-1e15, 1e15}, {1e15, 5e15});
    EXPECT_EQ(litCount(t.surface()), 0);
}

TEST(ScreenDrawing, BoxesOutlinedAndFilledWithTheirCorners) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    // The corners are given in reverse order. The box is 7 wide and 13 high: two rows of 7, and
    // two sides of 11 once the corners are counted.
    t.screen.drawBox({10, 20}, {4, 8});
    EXPECT_EQ(litCount(t.surface()), 2 * 7 + 2 * 11);
    for (auto [x, y] : {std::pair{4, 8}, std::pair{10, 8}, std::pair{4, 20}, std::pair{10, 20}})
        EXPECT_TRUE(t.surface().pixel(x, y));
    EXPECT_FALSE(t.surface().pixel(7, 14));
    t.screen.fillBox({4, 8}, {10, 20});
    EXPECT_EQ(litCount(t.surface()), 7 * 13);
    // Clearing the inner 5 by 11 pixels from the filled 91 leaves the 36 of the outline.
    t.screen.fillBox({5, 9}, {9, 19}, 0);
    EXPECT_EQ(litCount(t.surface()), 2 * 7 + 2 * 11);
}

TEST(ScreenDrawing, BoxesPartlyOffTheScreenAreClipped) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    t.screen.fillBox({630, 190}, {700, 300});
    // Columns 630 to 639 and rows 190 to 199 remain.
    EXPECT_EQ(litCount(t.surface()), 10 * 10);
    t.screen.clearScreen();
    t.screen.drawBox({-5, -5}, {5, 5});
    // The right edge keeps rows 0 to 5 and the bottom edge columns 0 to 5; the other two edges are
    // off the screen.
    EXPECT_EQ(litCount(t.surface()), 6 + 6 - 1);  // the right and bottom edges share a corner
}

TEST(ScreenDrawing, PointsOnTheScreenOnly) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    t.screen.setPoint({719, 347});
    t.screen.setPoint({0, 0});
    const auto changes = t.surface().changes;
    // Each point is just outside one edge. The last, -0.6, rounds to row -1; cutting off the
    // fraction would wrongly bring it to row 0.
    for (WorldPoint off : {WorldPoint{720, 0}, WorldPoint{0, 348}, WorldPoint{-1, 5}, WorldPoint{3, -0.6}})
        t.screen.setPoint(off);
    EXPECT_EQ(litCount(t.surface()), 2);
    EXPECT_TRUE(t.surface().pixel(719, 347));
    EXPECT_EQ(t.surface().changes, changes);
}

TEST(ScreenCircles, TheTownDotHasTheModesRadii) {
    struct Case {
        DisplayMode mode;
        int across, upAndDown;
    };
    // The same world radius of 4.5 gives different pixel radii in the two modes, because the
    // window's scale and the shape of the pixels differ.
    for (const Case c : {Case{mode720x348, 6, 4}, Case{mode640x200, 5, 2}}) {
        ScreenTest t;
        t.screen.setDisplayMode(c.mode);
        t.setMapWindow();
        t.screen.drawCircle({180, 5180}, 4.5);
        const PixelPoint centre = t.screen.toPixel({180, 5180});
        const auto b = litBounds(t.surface());
        EXPECT_EQ(b.left, centre.x - c.across) << c.mode;
        EXPECT_EQ(b.right, centre.x + c.across) << c.mode;
        EXPECT_EQ(b.top, centre.y - c.upAndDown) << c.mode;
        EXPECT_EQ(b.bottom, centre.y + c.upAndDown) << c.mode;
        // The centre stays dark, since a circle is an outline until it is filled.
        EXPECT_FALSE(t.surface().pixel(int(centre.x), int(centre.y))) << c.mode;
    }
}

TEST(ScreenCircles, WithoutAWindowTheRadiusIsInPixels) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    t.screen.drawCircle({100, 100}, 20);
    const auto b = litBounds(t.surface());
    // A horizontal radius of 20 and a vertical one of 15: the mode's aspect flattens the circle in
    // pixels.
    EXPECT_EQ(b.right - b.left, 40);
    EXPECT_EQ(b.bottom - b.top, 30);
}

// A fill from the centre stays within the outline, for thin, round and wide ellipses alike.
TEST(ScreenCircles, OutlinesAreClosedForAFill) {
    for (int across = 0; across <= 24; ++across) {
        for (int upAndDown = 0; upAndDown <= 24; ++upAndDown) {
            ScreenTest t;
            t.screen.setDisplayMode(DisplayMode::graphics720x348);
            // The aspect ties the vertical radius to the horizontal one, so each value of across
            // has a single upAndDown that gets past the check below.
            const double aspect = graphicsModeInfo(mode720x348).circleAspect;
            // A radius that gives exactly these pixel radii: across, and up and down by the aspect.
            if (std::nearbyint(across * aspect) != upAndDown) continue;
            t.screen.drawCircle({100, 100}, across);
            const auto outline = litBounds(t.surface());
            // Through a gap in the outline the fill would run on to the screen's edges and widen
            // the bounds compared below.
            t.screen.floodFill({100, 100});
            const auto filled = litBounds(t.surface());
            EXPECT_EQ(filled.left, outline.left) << across << " by " << upAndDown;
            EXPECT_EQ(filled.right, outline.right) << across << " by " << upAndDown;
            EXPECT_EQ(filled.top, outline.top) << across << " by " << upAndDown;
            EXPECT_EQ(filled.bottom, outline.bottom) << across << " by " << upAndDown;
        }
    }
}

TEST(ScreenCircles, CirclesAreClippedAtTheEdges) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    t.screen.drawCircle({0, 0}, 30);
    // With a radius this large the outline lies wholly off the screen; the call just has to cope
    // with it.
    t.screen.drawCircle({639, 199}, 1e4);
    EXPECT_GT(litCount(t.surface()), 0);
    // The rightmost point of the first circle, on the top row, survives the clipping.
    EXPECT_TRUE(t.surface().pixel(30, 0));
}

TEST(ScreenFill, FillsTheInsideOfAClosedShapeOnly) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    t.screen.drawBox({10, 10}, {40, 30});
    // The diagonal's pixels partly touch only at their corners, so it holds the fill back only if
    // the fill spreads sideways and up and down, not diagonally.
    t.screen.drawLine({10, 10}, {40, 30});
    t.screen.floodFill({35, 15});
    // Above the diagonal, inside the box; below it nothing changed.
    EXPECT_TRUE(t.surface().pixel(39, 11));
    EXPECT_FALSE(t.surface().pixel(12, 28));
    EXPECT_FALSE(t.surface().pixel(50, 50));
    const int afterFill = litCount(t.surface());
    // The seed is lit by now, so a second fill adds nothing.
    t.screen.floodFill({35, 15});
    EXPECT_EQ(litCount(t.surface()), afterFill);
}

TEST(ScreenFill, FillsTheWholeScreen) {
    for (const DisplayMode mode : {mode640x200, mode720x348}) {
        ScreenTest t;
        t.screen.setDisplayMode(mode);
        t.screen.floodFill({300, 100});
        // The blank screen has no border to stop at, so the fill must halt at the edges by itself
        // and still reach the corners.
        EXPECT_EQ(litCount(t.surface()), t.surface().width * t.surface().height) << mode;
    }
}

TEST(ScreenFill, WindingCorridorsAreFollowed) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    // Walls with gaps at alternating ends, so the fill must snake through every corridor.
    for (int x = 10; x < 600; x += 4) {
        // The walls stand at x 10, 14, 18 and so on, with corridors of three columns between them.
        // At x 10, 10 / 4 is 2, which is even, so row 0 is left open; at 14 it is 3, and row 199
        // is open.
        const bool gapAtTop = (x / 4) % 2 == 0;
        t.screen.drawLine({double(x), gapAtTop ? 1.0 : 0.0}, {double(x), gapAtTop ? 199.0 : 198.0});
    }
    const int walls = litCount(t.surface());
    t.screen.floodFill({0, 0});
    // The walls are lit already, so a full count means the fill got through each one-pixel gap.
    EXPECT_EQ(litCount(t.surface()), 640 * 200);
    // Shows that the walls were really drawn; on a blank screen the full count would prove little.
    EXPECT_GT(walls, 0);
}

TEST(ScreenFill, NothingFromALitOrOffScreenSeed) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    t.screen.setPoint({5, 5});
    // Taken after the point is set, so the comparison covers just the three fills: one from a lit
    // pixel, one left of the screen and one on row 200, just below the last.
    const auto changes = t.surface().changes;
    t.screen.floodFill({5, 5});
    t.screen.floodFill({-1, 5});
    t.screen.floodFill({5, 200});
    EXPECT_EQ(litCount(t.surface()), 1);
    EXPECT_EQ(t.surface().changes, changes);
}

}  // namespace
}  // namespace korval

/*
 * Runs the graphics start-up on a simulated machine and checks the display mode it picks, the
 * state it leaves behind, the cursor and town dot sprites it builds and the random sequence it
 * seeds. Each case builds its own SimProgram with the modes or the clock it needs, calls
 * startGraphics once and then reads the display, the sprites or the random source, so nothing
 * carries over between cases. The sprite tests check geometric rules instead of comparing with
 * stored pictures, which lets one set of checks serve both modes.
 */
#include "display/graphics_startup.h"
#include "platform/program_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "support/display_modes.h"
#include "support/sim_program.h"

namespace korval {
namespace {

using testing::SimProgram;

// The modes a machine offers, and the mode and pixel size the start-up must settle on.
struct ModeCase {
    std::set<DisplayMode> offered;
    DisplayMode chosen;
    int width;
    int height;
};

TEST(GraphicsStartup, ChoosesTheLargeModeBeforeTheSmallOne) {
    const std::vector<ModeCase> cases = {
        {{mode640x200, mode720x348}, mode720x348, 720, 348},
        {{mode720x348}, mode720x348, 720, 348},
        {{mode640x200}, mode640x200, 640, 200},
    };
    for (const auto& c : cases) {
        SimProgram sim(SimSettings{.graphicsModes = c.offered});
        startGraphics(sim.program);
        const auto& display = sim.display();
        EXPECT_EQ(display.mode, c.chosen);
        EXPECT_EQ(display.width, c.width);
        EXPECT_EQ(display.height, c.height);
        EXPECT_EQ(sim.state().lastError, 0);  // a failed try of mode 3 is forgotten
        // The picture must start blank: every pixel is 0 and, by the next check, no text has been
        // written.
        EXPECT_TRUE(std::all_of(display.pixels.begin(), display.pixels.end(), [](auto p) { return p == 0; }));
        EXPECT_TRUE(sim.writes().empty());
    }
}

// With no graphics mode on offer startGraphics must leave by throwing ProgramEnd with status 1; a
// normal return reaches FAIL.
TEST(GraphicsStartup, WithoutGraphicsItSaysSoInTextModeAndEnds) {
    SimProgram sim(SimSettings{.graphicsModes = {}});
    try {
        startGraphics(sim.program);
        FAIL() << "the start-up returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
    const auto& display = sim.display();
    EXPECT_EQ(display.mode, DisplayMode::text);
    EXPECT_EQ(display.textForeground, 7);
    EXPECT_EQ(display.textBackground, 0);
    ASSERT_EQ(sim.writes().size(), 1u);
    EXPECT_EQ(sim.writes()[0].row, 1);
    EXPECT_EQ(sim.writes()[0].column, 1);
    EXPECT_EQ(sim.writes()[0].text, "Grafische kaart niet gevonden");
    const std::string message = "Grafische kaart niet gevonden";
    for (int row = 0; row < textRows; ++row) {
        // The whole text screen is compared, so leftovers on other rows fail too. Writes count
        // rows and columns from 1 and textCells from 0, so the message at row 1, column 1 is found
        // in row 0.
        std::string expected(textColumns, ' ');
        if (row == 0) expected.replace(0, message.size(), message);
        EXPECT_EQ(std::string(display.textCells[row].begin(), display.textCells[row].end()), expected) << row;
    }
}

// The sprite's size, two screen points and the dot's radii, all in pixels. Only the difference
// between the two points matters inside the sprite: for 720x348 the centre is (25 - 19, 36 - 30) =
// (6, 6).
struct SpriteCase {
    DisplayMode mode;
    int width;
    int height;
    PixelPoint centreOnScreen;
    PixelPoint topLeftOnScreen;
    int dotRadiusAcross;
    int dotRadiusUp;
};

const std::vector<SpriteCase> spriteCases = {
    {mode720x348, 14, 13, {25, 36}, {19, 30}, 6, 4},
    {mode640x200, 12, 8, {22, 21}, {17, 17}, 5, 2},
};

// How far a pixel lies from the straight line through two others, in pixels.
double distanceFromLine(double x, double y, double x1, double y1, double x2, double y2) {
    // The cross product divided by the length of the line; the two points must differ or it
    // divides by zero. In the 14 by 13 sprite, pixel (0, 1) lies 13 / hypot(13, 12), about 0.73,
    // from the falling diagonal.
    return std::abs((y2 - y1) * x - (x2 - x1) * y + x2 * y1 - y2 * x1) / std::hypot(x2 - x1, y2 - y1);
}

TEST(GraphicsStartup, TheCursorIsACrossFromCornerToCornerOfItsSquare) {
    for (const auto& c : spriteCases) {
        SimProgram sim(SimSettings{.graphicsModes = {c.mode}});
        startGraphics(sim.program);
        const SpriteImage& cross = sim.state().cursorSprite;
        ASSERT_EQ(cross.width(), c.width) << c.mode;
        ASSERT_EQ(cross.height(), c.height) << c.mode;
        const int right = c.width - 1;
        const int bottom = c.height - 1;
        EXPECT_TRUE(cross.pixel(0, 0) && cross.pixel(right, 0) && cross.pixel(0, bottom) && cross.pixel(right, bottom));
        for (int x = 0; x < c.width; ++x) {
            int litInColumn = 0;
            for (int y = 0; y < c.height; ++y) {
                if (!cross.pixel(x, y)) continue;
                ++litInColumn;
                const double nearest =
                    std::min(distanceFromLine(x, y, 0, 0, right, bottom), distanceFromLine(x, y, 0, bottom, right, 0));
                // A pixel may belong to either diagonal; less than one pixel off leaves room for
                // rounding and still catches stray pixels.
                EXPECT_LT(nearest, 1.0) << "mode " << c.mode << " pixel " << x << "," << y;
            }
            // Both sprites are wider than they are high, so an unbroken diagonal lights at least
            // one pixel in every column.
            EXPECT_GE(litInColumn, 1) << "mode " << c.mode << " column " << x;
        }
    }
}

TEST(GraphicsStartup, TheTownDotIsOnlyTheFilledEllipse) {
    for (const auto& c : spriteCases) {
        SimProgram sim(SimSettings{.graphicsModes = {c.mode}});
        startGraphics(sim.program);
        EXPECT_EQ(sim.services.screen.toPixel({180, 5180}), c.centreOnScreen) << "the map's world window";
        const SpriteImage& dot = sim.state().townDotSprite;
        ASSERT_EQ(dot.width(), c.width);
        ASSERT_EQ(dot.height(), c.height);
        const int cx = static_cast<int>(c.centreOnScreen.x - c.topLeftOnScreen.x);
        const int cy = static_cast<int>(c.centreOnScreen.y - c.topLeftOnScreen.y);
        // No span can exceed the sprite's width, so the middle row passes the first comparison.
        int previousSpan = c.width;
        // Goes outward from the centre row in pairs, until both rows of a pair are off the sprite.
        // The centre need not be in the middle: with 8 rows and cy = 4, row 0 has no partner, as
        // row 8 does not exist.
        for (int dy = 0; cy + dy < c.height || cy - dy >= 0; ++dy) {
            int widestSpan = 0;
            for (const int y : {cy - dy, cy + dy}) {
                if (y < 0 || y >= c.height) continue;
                std::vector<int> lit;
                for (int x = 0; x < c.width; ++x) {
                    if (dot.pixel(x, y)) lit.push_back(x);
                }
                if (dy > c.dotRadiusUp) {
                    EXPECT_TRUE(lit.empty()) << "mode " << c.mode << " row " << y;
                    continue;
                }
                ASSERT_FALSE(lit.empty()) << "mode " << c.mode << " row " << y;
                const int span = lit.back() - lit.front();
                // The span counts steps between the outer pixels, so a row without holes has one
                // pixel more: columns 0 to 12 give span 12 and 13 lit pixels.
                EXPECT_EQ(static_cast<int>(lit.size()), span + 1) << "filled: mode " << c.mode << " row " << y;
                EXPECT_EQ(lit.front() + lit.back(), 2 * cx) << "centred: mode " << c.mode << " row " << y;
                EXPECT_LE(span, previousSpan) << "mode " << c.mode << " row " << y;
                if (dy == 0) {
                    EXPECT_EQ(span, 2 * c.dotRadiusAcross) << "mode " << c.mode;
                }
                widestSpan = std::max(widestSpan, span);
            }
            // Spans may only shrink outward. Rows beyond the radius leave 0 here, which does no
            // harm because they skip the comparison.
            previousSpan = widestSpan;
        }
    }
}

// Draws the first five random numbers after a start-up at this clock time, in seconds since
// midnight.
std::vector<double> randomsAfterStartAt(double clock) {
    SimProgram sim(SimSettings{.startClock = clock});
    startGraphics(sim.program);
    std::vector<double> numbers;
    for (int i = 0; i < 5; ++i) numbers.push_back(sim.program.random.nextRandom());
    return numbers;
}

// Equal start times must repeat the sequence; one second's difference is already enough to change
// it.
TEST(GraphicsStartup, TheRandomSequenceFollowsTheClockAtStart) {
    EXPECT_EQ(randomsAfterStartAt(36000), randomsAfterStartAt(36000));
    EXPECT_NE(randomsAfterStartAt(36000), randomsAfterStartAt(36001));
    EXPECT_NE(randomsAfterStartAt(36000), randomsAfterStartAt(50000.5));
}

}  // namespace
}  // namespace korval

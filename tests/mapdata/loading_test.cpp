/*
 * Tests that loading puts the border points and the towns into the program state as map
 * coordinates, takes the right simulated time and draws them. Expected values come from separate
 * tables in degrees and minutes, converted here in whole numbers, and are compared with what the
 * program stored. Most tests load both tables at once; the timing and drawing tests load the
 * border, then the towns, to look at the state between.
 */
#include "mapdata/loading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "mapdata/expected_tables.h"
#include "support/sim_program.h"

namespace korval {
namespace {

using testing::expectedBorder;
using testing::expectedTowns;
using testing::SimProgram;

// Degrees x 100 + minutes to hundredths of a degree, in whole numbers: a third rounds down, two
// thirds round up.
int hundredths(int tableNumber) { return tableNumber / 100 * 100 + (tableNumber % 100 * 5 + 1) / 3; }

// Takes latitude first, as the tables are read here, but a MapCoord holds longitude first, as x.
// So (5123, 321) gives {335, 5138}.
MapCoord expectedCoord(int latitude, int longitude) {
    return {static_cast<std::int16_t>(hundredths(longitude)), static_cast<std::int16_t>(hundredths(latitude))};
}

class Loading : public ::testing::Test {
protected:
    void load() { sim.loadTables(); }

    SimProgram sim;
    // Bound to the state inside sim, so sim must stay declared before it.
    ProgramState& state = sim.state();
};

TEST(ToHundredths, MinutesBecomeHundredthsOfADegree) {
    struct Case {
        double tableNumber;
        std::int16_t hundredths;
    };
    // For 5056 the 56 minutes give (56 * 5 + 1) / 3 = 93, hence 5093; a bare 5 has no degrees and
    // gives 8.
    const Case cases[] = {
        {5123, 5138}, {321, 335},   {5056, 5093}, {402, 403}, {5049, 5082}, {320, 333},
        {5100, 5100}, {5159, 5198}, {4958, 4997}, {530, 550}, {232, 253},   {5, 8},
    };
    Runtime alone;
    for (const Case& c : cases) EXPECT_EQ(toHundredths(c.tableNumber, alone), c.hundredths) << c.tableNumber;
}

TEST_F(Loading, FillsTheBorderWithEveryPointConverted) {
    load();
    const auto border = expectedBorder();
    // Points count from 1; entry 0 is never filled and keeps its default, as checked below.
    for (int i = 1; i <= borderPointCount; ++i) {
        const auto& point = border[static_cast<std::size_t>(i)];
        EXPECT_EQ(state.border[static_cast<std::size_t>(i)], expectedCoord(point.latitude, point.longitude))
            << "point " << i;
    }
    // Written out rather than converted, so a mistake in expectedCoord can't hide one in the
    // program. The last point equals the first, which closes the outline.
    EXPECT_EQ(state.border[1], (MapCoord{335, 5138}));
    EXPECT_EQ(state.border[borderPointCount], state.border[1]);
    EXPECT_EQ(state.border[0], MapCoord{});
}

TEST_F(Loading, FillsTheTownsInTableOrder) {
    load();
    const auto towns = expectedTowns();
    for (int i = 1; i <= townCount; ++i) {
        const auto& expected = towns[static_cast<std::size_t>(i)];
        const Town& town = state.towns[static_cast<std::size_t>(i)];
        EXPECT_EQ(town.name, expected.name) << "town " << i;
        EXPECT_EQ(town.position, expectedCoord(expected.latitude, expected.longitude)) << expected.name;
    }
    EXPECT_EQ(state.towns[1].position, (MapCoord{403, 5093}));
    EXPECT_EQ(state.towns[68].name, "Brussel");
    EXPECT_EQ(state.towns[68].position, (MapCoord{433, 5083}));
    EXPECT_EQ(state.towns[252].position, (MapCoord{333, 5082}));
    EXPECT_EQ(state.towns[0].name, "");
    EXPECT_EQ(state.towns[0].position, MapCoord{});
}

TEST_F(Loading, GroupSizesAreFixed) {
    // Loading sets the last two counts and leaves the first as it was: 5 stays 5 here, and 0 stays
    // 0 in a fresh program.
    state.groupCount = {5, 5, 5};
    load();
    EXPECT_EQ(state.groupCount, (GroupCounts{5, 70, 182}));

    SimProgram fresh;
    fresh.loadTables();
    EXPECT_EQ(fresh.state().groupCount, (GroupCounts{0, 70, 182}));
}

TEST_F(Loading, EverythingLiesInsideTheMapWindow) {
    load();
    struct Extent {
        // Starts inside out, so the first point taken sets all four limits.
        int xMin = 32767, xMax = -32768, yMin = 32767, yMax = -32768;
        void take(MapCoord p) {
            xMin = std::min<int>(xMin, p.x);
            xMax = std::max<int>(xMax, p.x);
            yMin = std::min<int>(yMin, p.y);
            yMax = std::max<int>(yMax, p.y);
        }
    };
    Extent border;
    for (int i = 1; i <= borderPointCount; ++i) border.take(state.border[static_cast<std::size_t>(i)]);
    Extent towns;
    for (int i = 1; i <= townCount; ++i) towns.take(state.towns[static_cast<std::size_t>(i)].position);
    // The exact extremes, all within the window of 160 to 730 by 4920 to 5210 that the drawing
    // test sets.
    EXPECT_EQ((std::array{border.xMin, border.xMax, border.yMin, border.yMax}), (std::array{253, 642, 4948, 5152}));
    EXPECT_EQ((std::array{towns.xMin, towns.xMax, towns.yMin, towns.yMax}), (std::array{262, 628, 4957, 5147}));
}

TEST_F(Loading, EachItemTakesItsTimeOfTheOldMachines) {
    const double start = sim.now();
    sim.loadBorder();
    const double borderSeconds = sim.now() - start;
    sim.loadTowns();
    const double allSeconds = sim.now() - start;
    // Each border point costs 0.002 s, 0.852 s in all; each town costs three such items, which
    // brings the total to 2.364 s.
    EXPECT_NEAR(borderSeconds, 426 * 0.002, 1e-6);
    EXPECT_NEAR(allSeconds, (426 + 3 * 252) * 0.002, 1e-6);
}

int litPixels(const DisplaySurface& display) {
    return static_cast<int>(std::count(display.pixels.begin(), display.pixels.end(), 1));
}

TEST_F(Loading, DrawsTheOutlineGrowingAndThenTheTownPoints) {
    Screen& screen = sim.services.screen;
    screen.setDisplayMode(DisplayMode::graphics720x348);
    screen.setWorldWindow({160, 5210}, {730, 4920}, YAxis::up);
    const DisplaySurface& display = sim.display();
    const auto pixelIndex = [&](MapCoord p) {
        const PixelPoint pixel = screen.toPixel({static_cast<double>(p.x), static_cast<double>(p.y)});
        return static_cast<std::size_t>(pixel.y * display.width + pixel.x);
    };
    // Stays -1 if the callback never runs, which then fails the check for more than 0.
    int litWhileReading = -1;
    // Falls about halfway through the 0.852 s that the border takes, when only part of the outline
    // is drawn.
    sim.after(0.4, [&] { litWhileReading = litPixels(display); });

    sim.loadBorder();
    // A copy, since display goes on changing as the towns are drawn.
    const std::vector<std::uint8_t> outline = display.pixels;
    for (int i = 1; i <= borderPointCount; ++i)
        EXPECT_EQ(outline[pixelIndex(state.border[static_cast<std::size_t>(i)])], 1) << "point " << i;
    EXPECT_GT(litWhileReading, 0);
    EXPECT_LT(litWhileReading, litPixels(display));

    sim.loadTowns();
    std::vector<std::uint8_t> expected = outline;
    // Setting a pixel that the outline already lit changes nothing, so towns on the border or
    // sharing a pixel need no special case.
    for (int i = 1; i <= townCount; ++i) expected[pixelIndex(state.towns[static_cast<std::size_t>(i)].position)] = 1;
    EXPECT_EQ(display.pixels, expected) << "the outline and one pixel for each town, nothing else";
}

}  // namespace
}  // namespace korval

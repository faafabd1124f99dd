/*
 * Plays the main menu on a simulated machine in both graphics modes and checks what it drew, which
 * tones it queued and how it ended. A test schedules its keys first, because showMainMenu blocks
 * until a choice ends it, and only then looks at the results. MenuSim takes a snapshot at the
 * first poll after each clear, which holds the drawn screen before any star. withStars replays
 * that snapshot's random generator to predict the later pixels exactly. A menu that never ends
 * fails its test through the exception MenuSim throws after 60 simulated seconds.
 */
#include "app/main_menu.h"
#include "platform/program_end.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "menu_fixture.h"
#include "state/program.h"
#include "support/display_modes.h"

namespace korval {
namespace {

using testing::escKey;
using testing::menus::Cell;
using testing::menus::isRefusedKeyTone;
using testing::menus::MenuSim;
using testing::menus::screenRows;
using testing::menus::shownRows;
using testing::menus::strayKeys;

// Whole rows are compared, so a stray character anywhere on the screen fails too. The title's
// padding counts as blank cells: its text starts at column 30, its first letter at column 35.
const auto menuRows = screenRows({
    {{7, 30}, "     K O R V A L     "},
    {{9, 29}, "(c) 2026 het Korval-team"},
    {{15, 31}, "1. Plaatsenspel spelen"},
    {{16, 31}, "2. Instrukties"},
    {{17, 31}, "9. Einde programma"},
    {{20, 34}, "MAAK UW KEUZE"},
});

class MainMenuTest : public ::testing::TestWithParam<DisplayMode> {
protected:
    // Built before each test body, so the graphics are started and the tables loaded in the mode
    // under test.
    MenuSim sim{GetParam()};
};

TEST_P(MainMenuTest, DrawsItsTextsAndReturnsOnOneWithItsStarsInView) {
    const double start = sim.now();
    sim.typeAfter(1.0, "1");
    showMainMenu(sim.program);
    EXPECT_GE(sim.now() - start, 1.0);
    EXPECT_EQ(shownRows(sim.display()), menuRows);
    EXPECT_FALSE(sim.display().cursorVisible);
    ASSERT_EQ(sim.afterClears().size(), 1u);
    // A second of polls is far more than 500: exactly 500 stars, none erased, x drawn before y.
    EXPECT_EQ(sim.display().pixels, sim.withStars(sim.afterClears()[0], 500));
    EXPECT_TRUE(sim.tones().empty());
}

TEST_P(MainMenuTest, EveryPollOfTheWaitSetsAStarBeforeItReadsTheKey) {
    int polls = 0;
    constexpr int keyAtPoll = 200;
    sim.everyPoll([&] {
        if (++polls == keyAtPoll) sim.type("1");
    });
    showMainMenu(sim.program);
    // Past 500 polls the star limit would hide whether the last poll set a star.
    ASSERT_LT(polls, 500);
    // The first poll finds no key typed ahead; each later one reads a key after its star. The
    // last star falls on a dark pixel, so a wait that read the key first would show one fewer.
    const auto& menu = sim.afterClears().at(0);
    // Guards the next check: a star on a pixel already lit would make both counts look the same.
    ASSERT_NE(sim.withStars(menu, polls - 1), sim.withStars(menu, polls - 2));
    EXPECT_EQ(sim.display().pixels, sim.withStars(menu, polls - 1));
}

// The frame's lit band and black interior, in text cells, from the screen as the wait begins.
struct FrameCells {
    DisplayMode mode;
    // Corner cells are inclusive: a bottom-right cell is the one holding the last pixel, not the
    // one after it.
    Cell outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

class MainMenuFrameTest : public ::testing::TestWithParam<FrameCells> {};

TEST_P(MainMenuFrameTest, FramesTheTitleAndTheCreditAboveTheChoices) {
    const FrameCells expected = GetParam();
    MenuSim sim(expected.mode);
    sim.typeAfter(0.1, "1");
    showMainMenu(sim.program);
    const DisplaySurface& s = sim.display();
    // Taken from the snapshot, since the display by now also has stars, which would upset the
    // search for the frame's edges.
    const auto& pixels = sim.afterClears().at(0).pixels;
    const auto lit = [&](long long x, long long y) { return pixels[static_cast<std::size_t>(y * s.width + x)] != 0; };

    // Above the choices only the frame lights pixels outside its interior.
    long long left = s.width, right = -1, top = s.height, bottom = -1;
    for (long long y = 0; sim.cellOf(0, y).row < 15; ++y) {
        for (long long x = 0; x < s.width; ++x) {
            if (!lit(x, y)) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    long long innerLeft = s.width, innerRight = -1, innerTop = s.height, innerBottom = -1;
    // The dark pixels within the lit bounds give the interior. A hole in the band would stretch
    // this box over lit band pixels, which the last loop then rejects as no glyphs.
    for (long long y = top; y <= bottom; ++y) {
        for (long long x = left; x <= right; ++x) {
            if (lit(x, y)) continue;
            innerLeft = std::min(innerLeft, x), innerRight = std::max(innerRight, x);
            innerTop = std::min(innerTop, y), innerBottom = std::max(innerBottom, y);
        }
    }
    EXPECT_EQ(sim.cellOf(left, top), expected.outerTopLeft);
    EXPECT_EQ(sim.cellOf(right, bottom), expected.outerBottomRight);
    EXPECT_EQ(sim.cellOf(innerLeft, innerTop), expected.innerTopLeft);
    EXPECT_EQ(sim.cellOf(innerRight, innerBottom), expected.innerBottomRight);

    // The band is solid, and within the interior only the title's and the credit's glyphs light.
    for (long long y = top; y <= bottom; ++y) {
        for (long long x = left; x <= right; ++x) {
            const bool interior = x >= innerLeft && x <= innerRight && y >= innerTop && y <= innerBottom;
            const Cell cell = sim.cellOf(x, y);
            const bool glyph =
                (cell.row == 7 || cell.row == 9) &&
                menuRows[static_cast<std::size_t>(cell.row - 1)][static_cast<std::size_t>(cell.column - 1)] != ' ';
            if (!interior) {
                ASSERT_TRUE(lit(x, y)) << x << "," << y;
            }
            // Checked in one direction only: a glyph leaves part of its cell dark, so a dark pixel
            // there is no error.
            if (interior && lit(x, y)) {
                ASSERT_TRUE(glyph) << x << "," << y;
            }
        }
    }
}

// The window maps x 750 and x 700 to the last pixel columns of text columns 60 and 56; on the
// 720x348 screen y 400 and y 300 fall on the last pixel lines of text rows 5 and 10.
INSTANTIATE_TEST_SUITE_P(BothModes, MainMenuFrameTest,
                         ::testing::Values(FrameCells{mode720x348, {4, 21}, {12, 60}, {5, 25}, {10, 56}},
                                           FrameCells{mode640x200, {4, 21}, {12, 60}, {6, 25}, {11, 56}}),
                         [](const auto& p) { return modeName(p.param.mode); });

TEST_P(MainMenuTest, DiscardsKeysTypedAheadWithoutABeep) {
    const double start = sim.now();
    // Had these been kept, the first "1" would end the menu at once and the "x" would beep.
    sim.type("1");
    sim.type("x");
    sim.type("9");
    sim.typeAfter(0.5, "1");
    showMainMenu(sim.program);
    EXPECT_GE(sim.now() - start, 0.5);
    EXPECT_TRUE(sim.tones().empty());
}

TEST_P(MainMenuTest, BeepsOnceAtEveryKeyThatIsNotAChoice) {
    const double start = sim.now();
    std::vector<double> typedAt;
    for (std::size_t i = 0; i < strayKeys.size(); ++i) {
        typedAt.push_back(0.1 * static_cast<double>(i + 1));
        sim.typeAfter(typedAt.back(), strayKeys[i]);
    }
    // ESC is not among strayKeys but is refused here as well. With 11 stray keys they come at 0.1
    // to 1.1 seconds, ESC at 1.2 and the accepted "1" at 1.3, so 12 tones are expected.
    sim.typeAfter(0.1 * static_cast<double>(strayKeys.size() + 1), escKey);
    sim.typeAfter(0.1 * static_cast<double>(strayKeys.size() + 2), "1");
    typedAt.push_back(0.1 * static_cast<double>(strayKeys.size() + 1));
    showMainMenu(sim.program);
    const auto tones = sim.tones();
    ASSERT_EQ(tones.size(), typedAt.size());
    for (std::size_t i = 0; i < tones.size(); ++i) {
        EXPECT_TRUE(isRefusedKeyTone(tones[i])) << i;
        EXPECT_NEAR(tones[i].time - start, typedAt[i], 0.001) << i;
    }
    EXPECT_EQ(shownRows(sim.display()), menuRows);
}

TEST_P(MainMenuTest, TwoShowsTheInstructionsThenDrawsTheMenuAnew) {
    // Spaced out so that each key arrives while its own screen is waiting; the menu throws away
    // keys typed ahead.
    sim.typeAfter(0.5, "2");
    sim.typeAfter(1.0, escKey);
    sim.typeAfter(1.5, "1");
    showMainMenu(sim.program);
    ASSERT_EQ(sim.afterClears().size(), 3u);  // menu, instructions, menu
    EXPECT_EQ(sim.afterClears()[1].textCells[3][33], 'I');  // "INSTRUKTIES" at row 4, column 34
    // Equal pixels show that no star of the first menu is left after the redraw.
    EXPECT_EQ(sim.afterClears()[2].pixels, sim.afterClears()[0].pixels);
    EXPECT_EQ(shownRows(sim.display()), menuRows);
    // The second menu gets its own full 500 stars, counted from the generator's state at its
    // redraw.
    EXPECT_EQ(sim.display().pixels, sim.withStars(sim.afterClears()[2], 500));
}

TEST_P(MainMenuTest, NineEndsTheProgramOnAClearedTextScreen) {
    sim.typeAfter(0.5, "9");
    try {
        showMainMenu(sim.program);
        // FAIL leaves the test by returning, not by throwing, so the catch below sees only the
        // program's end.
        FAIL() << "the menu returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    const DisplaySurface& s = sim.display();
    EXPECT_EQ(s.mode, DisplayMode::text);
    EXPECT_EQ(s.textForeground, 7);
    EXPECT_EQ(s.textBackground, 0);
    EXPECT_EQ(shownRows(s), screenRows({}));
    // One clear for the menu and one for the text screen at the end.
    EXPECT_EQ(sim.clearsSinceStart(), 2);
}

INSTANTIATE_TEST_SUITE_P(BothModes, MainMenuTest, ::testing::ValuesIn(bothGraphicsModes),
                         [](const auto& p) { return modeName(p.param); });

TEST(WaitForChoice, ReturnsTheAcceptedKeyThatEndedTheWait) {
    MenuSim sim(mode640x200);
    // No menu has set the window here, so the test sets the 1000 by 500 range from which star
    // positions are drawn.
    sim.program.screen.setWorldWindow({0, 0}, {1000, 500}, YAxis::up);
    sim.typeAfter(0.1, "a");
    sim.typeAfter(0.2, "q");
    // The key typed decides, not its place in the list: "a" stands second yet is returned first.
    // The "q" comes 0.1 seconds later, for the second wait.
    EXPECT_EQ(waitForChoice(sim.program, {"q", "a"}), "a");
    EXPECT_EQ(waitForChoice(sim.program, {"q", "a"}), "q");
    EXPECT_TRUE(sim.tones().empty());
}

}  // namespace
}  // namespace korval

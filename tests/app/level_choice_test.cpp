/*
 * Runs chooseLevel on a simulated machine and checks the picture, the level and return flag it
 * sets, and the tones for refused keys. The tests on LevelChoiceTest first pass through
 * showMainMenu, because chooseLevel draws over the menu that is still on the screen. The key cases
 * skip the menu and look only at the state. Keys are scheduled before each call, as both functions
 * wait for one they accept.
 */
#include "app/level_choice.h"

#include <gtest/gtest.h>

#include "app/main_menu.h"
#include "menu_fixture.h"
#include "state/program.h"
#include "support/display_modes.h"

namespace korval {
namespace {

using testing::escKey;
using testing::menus::isRefusedKeyTone;
using testing::menus::MenuSim;
using testing::menus::screenRows;
using testing::menus::shownRows;
using testing::menus::strayKeys;

// The main menu with the level lines written over it.
const auto levelRows = screenRows({
    {{7, 30}, "     K O R V A L     "},
    {{9, 29}, "(c) 2026 het Korval-team"},
    {{16, 35}, "1. Niveau 1"},
    {{17, 35}, "2. Niveau 2"},
    {{20, 34}, "MAAK UW KEUZE"},
});

class LevelChoiceTest : public ::testing::TestWithParam<DisplayMode> {
protected:
    // The main menu left on the screen by "1", with a second of stars on it.
    void SetUp() override {
        // The key must be scheduled before the call, since showMainMenu returns only after it.
        // GoogleTest builds a new fixture for each test, so the simulation starts fresh.
        sim.typeAfter(1.0, "1");
        showMainMenu(sim.program);
    }

    MenuSim sim{GetParam()};
};

TEST_P(LevelChoiceTest, WritesItsLinesOverTheMenuAndAddsItsOwnStars) {
    // Asked for before chooseLevel runs, so that it holds the screen with the lines just written
    // and the level's own stars not yet added.
    const auto& linesWritten = sim.snapshotAtNextPoll();
    sim.typeAfter(1.0, "2");
    chooseLevel(sim.program);
    EXPECT_EQ(shownRows(sim.display()), levelRows);
    // The single clear is the menu's own, so chooseLevel has written over the screen without
    // clearing it.
    EXPECT_EQ(sim.clearsSinceStart(), 1);

    // The rewritten cells lose the menu's stars: the blanks go dark and the prompt shows its glyphs
    // alone; the frame and the other stars stay.
    const auto& menu = sim.afterClears().at(0);
    // The menu as it stood when the level choice began, its stars included.
    const auto menuWithStars = sim.withStars(menu, 500);
    const DisplaySurface& s = sim.display();
    for (long long y = 0; y < s.height; ++y) {
        for (long long x = 0; x < s.width; ++x) {
            const auto at = static_cast<std::size_t>(y * s.width + x);
            const auto cell = sim.cellOf(x, y);
            // The prompt covers 18 columns, 34 to 51, but "MAAK UW KEUZE" fills only 13 of them;
            // columns 47 to 51 are blanks that wipe out stars.
            const bool prompt = cell.row == 20 && cell.column >= 34 && cell.column <= 51;
            const bool rewritten =
                prompt || (cell.row >= 15 && cell.row <= 17 && cell.column >= 25 && cell.column <= 55);
            const bool blank =
                levelRows[static_cast<std::size_t>(cell.row - 1)][static_cast<std::size_t>(cell.column - 1)] == ' ';
            // Glyph cells of the level lines fall through all three branches; their text is
            // covered by the row comparison above.
            if (rewritten && blank) {
                ASSERT_EQ(linesWritten.pixels[at], 0) << x << "," << y;
            } else if (prompt) {
                ASSERT_EQ(linesWritten.pixels[at], menu.pixels[at]) << x << "," << y;
            } else if (!rewritten) {
                ASSERT_EQ(linesWritten.pixels[at], menuWithStars[at]) << x << "," << y;
            }
        }
    }
    // Adding stars to the snapshot must give the final picture exactly, so nothing else was drawn
    // while waiting for the key.
    EXPECT_EQ(s.pixels, sim.withStars(linesWritten, 500));
}

struct LevelCase {
    std::string key;
    std::int16_t levelBefore;
    std::int16_t level;
    std::int16_t returnToMenu;
};

class LevelChoiceKeyTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelChoiceKeyTest, SetsTheLevelOrOnEscapeReturnToMenu) {
    const LevelCase c = GetParam();
    MenuSim sim(mode720x348);
    // A level set beforehand shows whether a key replaces it: "1" turns 2 into 1, while Escape
    // leaves 2 as it was and sets only returnToMenu.
    sim.state().level = c.levelBefore;
    sim.typeAfter(0.1, c.key);
    chooseLevel(sim.program);
    EXPECT_EQ(sim.state().level, c.level);
    EXPECT_EQ(sim.state().returnToMenu, c.returnToMenu);
    EXPECT_TRUE(sim.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, LevelChoiceKeyTest,
                         ::testing::Values(LevelCase{"1", 0, 1, 0}, LevelCase{"2", 0, 2, 0}, LevelCase{"1", 2, 1, 0},
                                           LevelCase{escKey, 0, 0, 1}, LevelCase{escKey, 2, 2, 1}));

TEST_P(LevelChoiceTest, BeepsAtNineAndEveryOtherKeyItDoesNotAccept) {
    std::vector<std::string> keys = strayKeys;
    // "9" ends the program at the main menu, but here it must be refused like the stray keys.
    keys.push_back("9");
    for (std::size_t i = 0; i < keys.size(); ++i) sim.typeAfter(0.1 * static_cast<double>(i + 1), keys[i]);
    // An accepted key has to come last, or chooseLevel would not return.
    sim.typeAfter(0.1 * static_cast<double>(keys.size() + 1), "1");
    chooseLevel(sim.program);
    const auto tones = sim.tones();
    ASSERT_EQ(tones.size(), keys.size());
    for (const auto& tone : tones) EXPECT_TRUE(isRefusedKeyTone(tone));
    EXPECT_EQ(sim.state().level, 1);
}

TEST_P(LevelChoiceTest, DiscardsAKeyTypedBeforeItsLinesWithoutABeep) {
    const double start = sim.now();
    // This "1" is already waiting when chooseLevel starts. Level 2 at the end shows that it was
    // dropped and that the later key decided.
    sim.type("1");
    sim.typeAfter(0.5, "2");
    chooseLevel(sim.program);
    EXPECT_EQ(sim.state().level, 2);
    EXPECT_GE(sim.now() - start, 0.5);
    EXPECT_TRUE(sim.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(BothModes, LevelChoiceTest, ::testing::ValuesIn(bothGraphicsModes),
                         [](const auto& p) { return modeName(p.param); });

}  // namespace
}  // namespace korval

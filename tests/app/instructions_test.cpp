/*
 * Runs showInstructions on a simulated machine and checks the finished picture, the tones and the
 * time taken. Keys are scheduled before the call, because showInstructions returns only once it
 * has accepted an Escape; the checks then read what the simulation recorded. The expected rows
 * serve twice: as the text to compare with, and as the mask that tells glyph pixels from the two
 * drawn rules. The tests run in both graphics modes, each with a fresh simulation.
 */
#include "app/instructions.h"

#include <gtest/gtest.h>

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

const auto instructionRows = screenRows({
    {{1, 3}, "KORVAL"},
    {{1, 67}, "Korval-team"},
    {{4, 34}, "INSTRUKTIES"},
    {{6, 6}, "De bedoeling van dit spel is, dat U in een tijd van 150 seconden zo veel"},
    {{7, 6}, "mogelijk plaatsen op de kaart van Korval aanwijst."},
    {{9, 6}, "Linksonder op het scherm wordt de aan te wijzen plaats genoemd."},
    {{10, 6}, "Beweeg het kruisje op het scherm met behulp van de pijltjestoetsen zo"},
    {{11, 6}, "snel mogelijk naar de juiste plaats op de kaart."},
    {{12, 6}, "Zodra U dicht genoeg bij de juiste plaats bent, licht de gezochte plaats"},
    {{13, 6}, "op, en kunt U de volgende plaats gaan opzoeken."},
    {{15, 6}, "Als U een plaats niet kunt vinden, kunt U met de toets F1 de hulp van de"},
    {{16, 6}, "computer inroepen. Uw score wordt dan echter gehalveerd."},
    {{18, 6}, "Er kan gespeeld worden op twee verschillende moeilijkheidsniveau's."},
    {{19, 6}, "U verdient per gevonden plaats net zo veel punten, als het niveau waarop"},
    {{20, 6}, "U speelt."},
    {{22, 6}, "Het spel kan tussentijds gestopt worden met de ESCAPE-toets."},
    {{25, 3}, "Druk op ESCAPE"},
});

class InstructionsTest : public ::testing::TestWithParam<DisplayMode> {
protected:
    MenuSim sim{GetParam()};
};

TEST_P(InstructionsTest, ShowsItsTextOnAClearedScreenAndNoStars) {
    // This text would turn up in the row comparison if the screen were not cleared first.
    sim.program.screen.writeAt(8, 10, "left over");
    sim.typeAfter(1.0, escKey);
    showInstructions(sim.program);
    EXPECT_EQ(shownRows(sim.display()), instructionRows);
    EXPECT_FALSE(sim.display().cursorVisible);
    // Exactly one clear is required before its snapshot is read. The final picture must equal that
    // snapshot, which stars drawn during the one-second wait would break.
    ASSERT_EQ(sim.afterClears().size(), 1u);
    EXPECT_EQ(sim.display().pixels, sim.afterClears()[0].pixels);
    EXPECT_TRUE(sim.tones().empty());
}

// One rule: the pixel line it lies on and its first and last pixel.
struct Rule {
    long long y, left, right;
    bool operator==(const Rule&) const = default;
};

struct RuleCase {
    DisplayMode mode;
    Rule upper, lower;
};

class InstructionsRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(InstructionsRuleTest, DrawsTwoOnePixelRulesInTheRowsWithoutText) {
    const RuleCase c = GetParam();
    MenuSim sim(c.mode);
    sim.typeAfter(0.1, escKey);
    showInstructions(sim.program);
    const DisplaySurface& s = sim.display();
    std::vector<Rule> rules;
    // Scans line by line from left to right and joins touching lit pixels outside the text into
    // horizontal runs. A gap or a new pixel line starts another run, so a rule two pixels thick
    // would give two runs and break the count of 2 below.
    for (long long y = 0; y < s.height; ++y) {
        for (long long x = 0; x < s.width; ++x) {
            if (!s.pixel(static_cast<int>(x), static_cast<int>(y))) continue;
            const auto cell = sim.cellOf(x, y);
            // Cells count from 1, while the rows and their characters count from 0. A lit pixel in
            // a cell with a character belongs to its glyph and is passed over.
            if (instructionRows[static_cast<std::size_t>(cell.row - 1)][static_cast<std::size_t>(cell.column - 1)] !=
                ' ')
                continue;
            if (rules.empty() || rules.back().y != y || rules.back().right != x - 1) {
                rules.push_back({y, x, x});
            } else {
                rules.back().right = x;
            }
        }
    }
    // Stops the test here on a wrong count, since the lines below index both runs.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0], c.upper);
    EXPECT_EQ(rules[1], c.lower);
    EXPECT_EQ(sim.cellOf(rules[0].left, rules[0].y).row, 2);
    EXPECT_EQ(sim.cellOf(rules[1].left, rules[1].y).row, 24);
}

INSTANTIATE_TEST_SUITE_P(BothModes, InstructionsRuleTest,
                         ::testing::Values(RuleCase{mode720x348, {23, 6, 714}, {326, 6, 714}},
                                           RuleCase{mode640x200, {13, 5, 635}, {187, 5, 635}}),
                         [](const auto& p) { return modeName(p.param.mode); });

TEST_P(InstructionsTest, OnlyEscapeLeavesEveryOtherKeyBeeps) {
    const double start = sim.now();
    std::vector<std::string> keys = strayKeys;
    keys.insert(keys.end(), {"1", "2", "9"});
    // The first key comes at 0.1 seconds and not at once, because a key already waiting when the
    // screen starts is discarded without a tone.
    for (std::size_t i = 0; i < keys.size(); ++i) sim.typeAfter(0.1 * static_cast<double>(i + 1), keys[i]);
    const double escapeAt = 0.1 * static_cast<double>(keys.size() + 1);
    sim.typeAfter(escapeAt, escKey);
    showInstructions(sim.program);
    // Returning at the moment of Escape shows that no earlier key left the screen.
    EXPECT_NEAR(sim.now() - start, escapeAt, 0.001);
    const auto tones = sim.tones();
    // One tone for each stray key also means that Escape itself makes none.
    ASSERT_EQ(tones.size(), keys.size());
    for (const auto& tone : tones) EXPECT_TRUE(isRefusedKeyTone(tone));
}

TEST_P(InstructionsTest, DiscardsAnEscapeTypedAheadWithoutABeep) {
    const double start = sim.now();
    // This Escape is waiting before the screen starts. Had it been accepted, the call would have
    // returned before the second one at 0.5 seconds.
    sim.type(escKey);
    sim.typeAfter(0.5, escKey);
    showInstructions(sim.program);
    EXPECT_GE(sim.now() - start, 0.5);
    EXPECT_TRUE(sim.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(BothModes, InstructionsTest, ::testing::ValuesIn(bothGraphicsModes),
                         [](const auto& p) { return modeName(p.param); });

}  // namespace
}  // namespace korval

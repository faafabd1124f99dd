/*
 * Draws one still page of text and holds it until ESC. showInstructions runs the drawing and then
 * the wait, both on the shared Program, and simply returns: the page and its world window stay as
 * they are until the caller draws over them.
 */
#include "app/instructions.h"

#include <array>
#include <string_view>

#include "app/main_menu.h"
#include "platform/pc_keys.h"
#include "state/program.h"

namespace korval {

namespace {

// Counting both edges, 640 units wide and 200 high, with the origin near the centre. The window is
// set with y running down, so the upper rule has the negative y.
constexpr WorldPoint windowCorner1{-320, -100};
constexpr WorldPoint windowCorner2{319, 99};
constexpr double ruleLeft = -315;
constexpr double ruleRight = 315;
constexpr double upperRuleY = -87;
constexpr double lowerRuleY = 87;
constexpr int ruleColour = 1;

struct BodyLine {
    int row;
    std::string_view text;
};

constexpr int bodyColumn = 6;
// The rows left out, 8, 14, 17 and 21, are the blank lines between paragraphs. The size must match
// the entries: one too high would add an entry with row 0 and no text.
constexpr std::array<BodyLine, 13> body{{
    {6, "De bedoeling van dit spel is, dat U in een tijd van 150 seconden zo veel"},
    {7, "mogelijk plaatsen op de kaart van Korval aanwijst."},
    {9, "Linksonder op het scherm wordt de aan te wijzen plaats genoemd."},
    {10, "Beweeg het kruisje op het scherm met behulp van de pijltjestoetsen zo"},
    {11, "snel mogelijk naar de juiste plaats op de kaart."},
    {12, "Zodra U dicht genoeg bij de juiste plaats bent, licht de gezochte plaats"},
    {13, "op, en kunt U de volgende plaats gaan opzoeken."},
    {15, "Als U een plaats niet kunt vinden, kunt U met de toets F1 de hulp van de"},
    {16, "computer inroepen. Uw score wordt dan echter gehalveerd."},
    {18, "Er kan gespeeld worden op twee verschillende moeilijkheidsniveau's."},
    {19, "U verdient per gevonden plaats net zo veel punten, als het niveau waarop"},
    {20, "U speelt."},
    {22, "Het spel kan tussentijds gestopt worden met de ESCAPE-toets."},
}};

void drawInstructions(Program& program) {
    Screen& screen = program.screen;
    screen.setWorldWindow(windowCorner1, windowCorner2, YAxis::down);
    screen.clearScreen();
    // Both corners share one y, so the box shrinks to a horizontal line.
    screen.fillBox({ruleLeft, upperRuleY}, {ruleRight, upperRuleY}, ruleColour);
    screen.fillBox({ruleLeft, lowerRuleY}, {ruleRight, lowerRuleY}, ruleColour);
    screen.writeAt(1, 3, "KORVAL");
    screen.writeAt(1, 67, "Korval-team");
    screen.writeAt(4, 34, "INSTRUKTIES");
    for (const BodyLine& line : body) screen.writeAt(line.row, bodyColumn, line.text);
    screen.writeAt(25, 3, "Druk op ESCAPE");
}

void waitForEscape(Program& program) {
    const std::string escape = plainKey(escapeCharacter);
    // An ESC typed before the page appeared must not close it at once.
    program.keyboard.discardTypedAhead();
    for (;;) {
        const std::string key = program.keyboard.readKey();
        if (key == escape) return;
        if (!key.empty()) refuseKey(program);
    }
}

}  // namespace

void showInstructions(Program& program) {
    drawInstructions(program);
    waitForEscape(program);
}

}  // namespace korval

/*
 * Draws the title screen and then fills the program's tables while it stays visible. The loading
 * does not set the map's world window or clear the screen itself, so showTitleScreen has to come
 * first. The border and the towns go straight into the program's state.
 */
#include "app/title_screen.h"

#include <array>
#include <string_view>

#include "display/graphics_startup.h"
#include "mapdata/data_reader.h"
#include "mapdata/loading.h"
#include "state/program.h"

namespace korval {

namespace {

constexpr WorldPoint titleBoxCorner1{182, 5194};
constexpr WorldPoint titleBoxCorner2{345, 5170};
// Shares its top edge, 5194, with the title box, 16 units below the window's top. It is 47 units
// high against 24, to hold three rows of text instead of one.
constexpr WorldPoint creditBoxCorner1{600, 5194};
constexpr WorldPoint creditBoxCorner2{699, 5147};

constexpr std::string_view title = "KORVAL";
constexpr int titleRow = 3;
constexpr int titleColumn = 13;

// The maker's credit, one line for each of rows 3 to 5, at most 9 characters each.
constexpr std::array<std::string_view, 3> credit{"(c) 2026", "het team", "Korval"};
constexpr int creditFirstRow = 3;
constexpr int creditColumn = 65;

// Both messages have 21 characters, so the second covers the first exactly.
constexpr std::string_view loadingBorderMessage = "Inlezen grenzen......";
constexpr std::string_view loadingTownsMessage = "Inlezen plaatsen.....";
constexpr int loadingRow = 22;
constexpr int loadingColumn = 5;

}  // namespace

void showTitleScreen(Program& program) {
    auto& screen = program.screen;
    screen.clearScreen();
    setMapWindow(screen);
    screen.drawBox(titleBoxCorner1, titleBoxCorner2);
    screen.drawBox(creditBoxCorner1, creditBoxCorner2);
    screen.writeAt(titleRow, titleColumn, title);
    int row = creditFirstRow;
    for (const auto line : credit) screen.writeAt(row++, creditColumn, line);
}

void loadTablesUnderTitle(Program& program) {
    auto& state = program.state;
    // Both loads are handed this one reader, so their order matters: the border first, then the
    // towns.
    DataReader data(builtInDataText(), program.runtime);
    const TableLoading loading{data, program.screen, program.clock, program.runtime};
    program.screen.writeAt(loadingRow, loadingColumn, loadingBorderMessage);
    loadBorder(loading, state.border);
    program.screen.writeAt(loadingRow, loadingColumn, loadingTownsMessage);
    loadTowns(loading, state.towns, state.groupCount);
}

}  // namespace korval

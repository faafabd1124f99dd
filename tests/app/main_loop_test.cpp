#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "menu_fixture.h"

namespace korval {
namespace {

using testing::escKey;
using testing::menus::MenuSim;

// The first text each screen writes, and so the sign that the screen has begun.
const std::map<std::pair<int, int>, std::pair<std::string, std::string>> screenOpenings{
    {{7, 30}, {"     K O R V A L     ", "menu"}},
    {{15, 25}, {std::string(31, ' '), "level choice"}},
    {{2, 4}, {"K O R V A L", "map"}},
    {{13, 36}, {" Tijd is om !!!! ", "time's up"}},
};

std::vector<std::string> screensShown(const MenuSim& sim) {
    std::vector<std::string> screens;
    for (const auto& write : sim.writes()) {
        const auto opening = screenOpenings.find({write.row, write.column});
        if (opening != screenOpenings.end() && opening->second.first == write.text) screens.push_back(opening->second.second);
    }
    return screens;
}

TEST(MainLoop, EscapeCutsThePassShortAndTheNextPassStartsAfresh) {
    MenuSim sim(3);
    sim.typeAfter(0.5, "1");
    sim.typeAfter(1.0, escKey);
    std::vector<std::pair<std::int16_t, std::int16_t>> atMenu;  // returnToMenu and level
    sim.after(1.5, [&] { atMenu.emplace_back(sim.state().returnToMenu, sim.state().level); });
    sim.typeAfter(2.0, "1");
    sim.typeAfter(2.5, "2");
    sim.typeAfter(5.0, escKey);
    sim.after(6.0, [&] { atMenu.emplace_back(sim.state().returnToMenu, sim.state().level); });
    sim.typeAfter(6.5, "9");
    try {
        runMainLoop(sim.program);
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(screensShown(sim), (std::vector<std::string>{"menu", "level choice", "menu", "level choice", "map", "menu"}));
    EXPECT_EQ(atMenu, (std::vector<std::pair<std::int16_t, std::int16_t>>{{0, 0}, {0, 2}}));
}

}  // namespace
}  // namespace korval

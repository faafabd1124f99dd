/*
 * Shows the title screen on a simulated machine, loads the tables beneath it, and checks what is
 * drawn and when. Most checks run after loading has finished: they turn world coordinates into
 * pixels through the screen's current window and look for lit pixels there, or read the text cells
 * directly. The order of loading is checked differently, by a subclass that looks at the program's
 * state each time a loading message is written. Each graphics mode gets its own machine, so
 * nothing drawn in one can satisfy a check in the other.
 */
#include "app/title_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/graphics_startup.h"
#include "support/display_modes.h"
#include "support/sim_program.h"

namespace korval {
namespace {

using testing::SimProgram;

// Row and column count from 1: row 3, column 13, length 6 reads indexes 12 to 17 of textCells[2].
// The stretch must fit within the row, as the iterators are not checked.
std::string cellsAt(const DisplaySurface& display, int row, int column, std::size_t length) {
    const auto& cells = display.textCells[static_cast<std::size_t>(row - 1)];
    return std::string(cells.begin() + column - 1, cells.begin() + column - 1 + static_cast<long>(length));
}

// The order matters: graphics must be running before the title is drawn, and the loading writes
// its messages and map onto the screen the title has left.
void showTitleAndLoad(SimProgram& sim) {
    startGraphics(sim.program);
    showTitleScreen(sim.program);
    loadTablesUnderTitle(sim.program);
}

struct BoxCorner {
    // World y grows upwards while text rows count downwards, so y 5194 lies in row 2 and the
    // smaller 5170 in row 4.
    WorldPoint corner;
    int textRow;
    int textColumn;
};

// The boxes' corners and the text cells they fall in, the same in both modes.
const std::vector<BoxCorner> boxCorners = {
    {{182, 5194}, 2, 4},  {{345, 5194}, 2, 26}, {{182, 5170}, 4, 4},  {{345, 5170}, 4, 26},
    {{600, 5194}, 2, 62}, {{699, 5194}, 2, 76}, {{600, 5147}, 6, 62}, {{699, 5147}, 6, 76},
};

TEST(TitleScreen, BoxesFrameTheTitleAndTheCreditInBothModes) {
    for (const DisplayMode mode : bothGraphicsModes) {
        SimProgram sim(SimSettings{.graphicsModes = {mode}});
        showTitleAndLoad(sim);
        const auto& display = sim.display();
        const auto& cell = graphicsModeInfo(mode);
        for (const auto& box : boxCorners) {
            const PixelPoint p = sim.services.screen.toPixel(box.corner);
            EXPECT_EQ(display.pixel(static_cast<int>(p.x), static_cast<int>(p.y)), 1)
                << "mode " << mode << " corner " << box.corner.x << "," << box.corner.y;
            // Integer division gives a cell index from 0, and adding 1 gives the text row. With
            // cells 8 pixels wide, for example, pixels 24 to 31 all fall in column 4.
            EXPECT_EQ(p.y / cell.cellHeight + 1, box.textRow)
                << "mode " << mode << " corner " << box.corner.x << "," << box.corner.y;
            EXPECT_EQ(p.x / cell.cellWidth + 1, box.textColumn)
                << "mode " << mode << " corner " << box.corner.x << "," << box.corner.y;
        }
        EXPECT_EQ(cellsAt(display, 3, 13, 6), "KORVAL") << mode;
        for (const int row : {3, 4, 5}) {
            EXPECT_NE(cellsAt(display, row, 65, 9), std::string(9, ' ')) << "credit row " << row;
            // Columns 65 to 73 hold the credit, so 74 and 75 must be blank before the box's right
            // edge in column 76.
            EXPECT_EQ(cellsAt(display, row, 74, 2), "  ") << "at most 9 characters on row " << row;
        }
        // Both loading messages are 21 characters long, so the second covers the first completely
        // and this text is what remains.
        EXPECT_EQ(cellsAt(display, 22, 5, 21), "Inlezen plaatsen.....") << mode;
    }
}

// The message takes columns 5 to 25 of row 22, hence the 21 in the upper bound.
bool inTownsMessage(const SimProgram& sim, PixelPoint p) {
    const auto& cell = graphicsModeInfo(sim.display().mode);
    const long long row = p.y / cell.cellHeight + 1;
    const long long column = p.x / cell.cellWidth + 1;
    return row == 22 && column >= 5 && column < 5 + 21;
}

TEST(TitleScreen, TheLoadingDrawsTheOutlineAndTheTownsInTheMapWindow) {
    for (const DisplayMode mode : bothGraphicsModes) {
        SimProgram sim(SimSettings{.graphicsModes = {mode}});
        showTitleAndLoad(sim);
        const auto& screen = sim.services.screen;
        const auto litAt = [&](MapCoord position) {
            const PixelPoint p = screen.toPixel({static_cast<double>(position.x), static_cast<double>(position.y)});
            return sim.display().pixel(static_cast<int>(p.x), static_cast<int>(p.y)) == 1;
        };
        // The border and town tables are used from index 1 up to and including their count, so
        // element 0 is not looked at.
        for (int i = 1; i <= borderPointCount; ++i) {
            const MapCoord point = sim.state().border[static_cast<std::size_t>(i)];
            // The towns message, written after the outline, covers what lies in its cells.
            const PixelPoint p = screen.toPixel({static_cast<double>(point.x), static_cast<double>(point.y)});
            if (inTownsMessage(sim, p)) continue;
            EXPECT_TRUE(litAt(point)) << "mode " << mode << " border point " << i;
        }
        for (int i = 1; i <= townCount; ++i) {
            // Unlike border points, towns get no exception: one that lies within the message's
            // cells must be lit as well.
            EXPECT_TRUE(litAt(sim.state().towns[static_cast<std::size_t>(i)].position))
                << "mode " << mode << " town " << i;
        }
    }
}

// Notes, at each loading message, how far the loading had come.
class LoadingWatch : public SimProgram {
public:
    struct Message {
        std::string text;
        bool borderLoaded;
        bool townsStarted;
        bool operator==(const Message&) const = default;
    };

    void textWritten(int row, int column, std::string_view text) override {
        // The base class gets the write first, so its own handling goes on as without the watch.
        SimProgram::textWritten(row, column, text);
        // Whatever is written on row 22 gets recorded, so an extra or repeated message there would
        // make the list differ.
        if (row != 22) return;
        EXPECT_EQ(column, 5);
        // The last border point differs from a default coordinate only once the reading has got
        // that far, while the first town's name shows that reading towns has begun.
        messages.push_back(
            {std::string(text), state().border[borderPointCount] != MapCoord{}, !state().towns[1].name.empty()});
    }

    std::vector<Message> messages;
};

TEST(TitleScreen, EachLoadingMessageStandsWhileItsTableIsRead) {
    LoadingWatch sim;
    showTitleAndLoad(sim);
    // The first message must come before the border is complete, the second after its last point
    // but before the first town has a name.
    EXPECT_EQ(sim.messages, (std::vector<LoadingWatch::Message>{{"Inlezen grenzen......", false, false},
                                                                {"Inlezen plaatsen.....", true, false}}));
    EXPECT_EQ(sim.display().mode, mode720x348);
}

}  // namespace
}  // namespace korval

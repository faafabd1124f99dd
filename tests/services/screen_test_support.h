#pragma once
// A screen on a simulated machine that offers both graphics modes, and ways to look at its pixels.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machines/sim/sim_machine.h"
#include "services/errors.h"
#include "services/screen.h"

namespace korval::testing {

// The lit pixels' bounding box; empty when nothing is lit.
struct PixelBounds {
    bool empty = true;
    int left = 0, top = 0, right = 0, bottom = 0;
};

inline PixelBounds litBounds(const DisplaySurface& s) {
    PixelBounds b;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            if (!s.pixel(x, y)) continue;
            if (b.empty) b = {false, x, y, x, y};
            b.left = std::min(b.left, x);
            b.right = std::max(b.right, x);
            b.top = std::min(b.top, y);
            b.bottom = std::max(b.bottom, y);
        }
    }
    return b;
}

inline int litCount(const DisplaySurface& s) {
    int n = 0;
    for (auto p : s.pixels) n += p;
    return n;
}

inline std::string rowText(const DisplaySurface& s, int row) {
    return std::string(s.textCells[static_cast<std::size_t>(row - 1)].begin(),
                       s.textCells[static_cast<std::size_t>(row - 1)].end());
}

class ScreenTest {
public:
    explicit ScreenTest(SimSettings settings = SimSettings{.graphicsModes = {DisplayMode::graphics640x200,
                                                                             DisplayMode::graphics720x348}})
        : machine(std::move(settings)), screen(machine.pc(), runtime) {}

    const DisplaySurface& surface() const { return screen.display(); }

    // The map's window: x 160 to 730 left to right, y 4920 to 5210 bottom to top.
    void setMapWindow() { screen.setWorldWindow({160, 5210}, {730, 4920}, YAxis::up); }

    SimMachine machine;
    Runtime runtime;
    Screen screen;
};

// An operation that must fail with code 5.
template <typename Operation>
void expectRefused(Operation operation) {
    try {
        operation();
        ADD_FAILURE() << "the operation was accepted";
    } catch (const ServiceError& e) {
        EXPECT_EQ(e.code, errorCode::illegalFunctionCall);
    }
}

// Everything a refused operation must leave as it was.
inline bool sameSurface(const DisplaySurface& a, const DisplaySurface& b) {
    return a.mode == b.mode && a.width == b.width && a.height == b.height && a.pixels == b.pixels &&
           a.textCells == b.textCells && a.textForeground == b.textForeground && a.textBackground == b.textBackground &&
           a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn && a.cursorVisible == b.cursorVisible &&
           a.changes == b.changes;
}

}  // namespace korval::testing

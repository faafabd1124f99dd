#pragma once
// The menus on a simulated machine in one graphics mode, with ways to look at what they drew.

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machines/sim/sim_machine.h"
#include "services/numbers.h"
#include "services/random.h"
#include "support/sim_program.h"

namespace korval::testing::menus {

// Thrown into a wait that never ended, so that a broken screen fails its test instead of hanging.
struct WaitedTooLong {};
inline constexpr double giveUpSeconds = 60;

// What the screen showed at one poll, and the random generator as it stood then.
struct Snapshot {
    std::vector<std::uint8_t> pixels;
    std::array<std::array<char, textColumns>, textRows> textCells{};
    Random random;
};

using Rows = std::array<std::string, textRows>;

// 25 blank rows with the given texts placed at their 1-based rows and columns.
inline Rows screenRows(const std::vector<std::pair<std::pair<int, int>, std::string>>& texts) {
    Rows rows;
    rows.fill(std::string(textColumns, ' '));
    for (const auto& [at, text] : texts)
        rows[static_cast<std::size_t>(at.first - 1)].replace(static_cast<std::size_t>(at.second - 1), text.size(),
                                                             text);
    return rows;
}

inline Rows shownRows(const DisplaySurface& s) {
    Rows rows;
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = std::string(s.textCells[r].begin(), s.textCells[r].end());
    return rows;
}

struct Cell {
    int row;
    int column;
    bool operator==(const Cell&) const = default;
};

// The program as it comes to its main menu: graphics started, the tables loaded under the title.
class MenuSim : public SimProgram {
public:
    explicit MenuSim(DisplayMode mode) : SimProgram(SimSettings{.graphicsModes = {mode}}), mode_(mode) {
        startGraphicsAndLoad();
        afterClears_.clear();
        startClears_ = clears();
        seenClears_ = startClears_;
        after(giveUpSeconds, [] { throw WaitedTooLong{}; });
    }

    // The screen at the first poll after each clear since the start: what a screen drew before
    // its wait began.
    const std::vector<Snapshot>& afterClears() const { return afterClears_; }
    int clearsSinceStart() const { return clears() - startClears_; }
    // The screen at the first poll from now on.
    const Snapshot& snapshotAtNextPoll() {
        after(0, [this] { nextPoll_ = snapshot(); });
        return nextPoll_;
    }

    void timePassed() override {
        if (clears() != seenClears_) {
            seenClears_ = clears();
            afterClears_.push_back(snapshot());
        }
        SimProgram::timePassed();
    }

    Snapshot snapshot() const { return {display().pixels, display().textCells, program.random}; }

    // The pixels of `before` with `count` stars added, drawn from its random generator the way the
    // menus draw them: x = [1000 * random], then y = [500 * random], in the menus' window.
    std::vector<std::uint8_t> withStars(const Snapshot& before, int count) const {
        Random random = before.random;
        std::vector<std::uint8_t> pixels = before.pixels;
        for (int i = 0; i < count; ++i) {
            const double x = roundHalfEven(1000 * random.nextRandom());
            const double y = roundHalfEven(500 * random.nextRandom());
            const PixelPoint p = services.screen.toPixel({x, y});
            pixels[static_cast<std::size_t>(p.y * display().width + p.x)] = 1;
        }
        return pixels;
    }

    // The text cell that holds a pixel.
    Cell cellOf(long long x, long long y) const {
        const DisplayModeInfo& info = graphicsModeInfo(mode_);
        return {static_cast<int>(y / info.cellHeight) + 1, static_cast<int>(x / info.cellWidth) + 1};
    }

    std::vector<QueuedTone> tones() const { return machine.toneLog(); }

private:
    DisplayMode mode_;
    int seenClears_ = 0;
    int startClears_ = 0;
    std::vector<Snapshot> afterClears_;
    Snapshot nextPoll_;
};

inline bool isRefusedKeyTone(const QueuedTone& tone) { return tone.hz == 200 && tone.ticks == 2; }

// Keys no menu accepts, plain and extended.
inline const std::vector<std::string> strayKeys{"x",     "0",     "3",      " ",   plainKey(enterCharacter),  upKey,
                                                downKey, leftKey, rightKey, f1Key, extendedKey(scanCode::f10)};

}  // namespace korval::testing::menus

#pragma once
// A game on the simulated machine: the program started up with its tables and the map screen
// drawn, a player who steers with the arrow keys, and the checks that the game's screens share.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "display/map_screen.h"
#include "support/sim_program.h"

namespace korval::testing {

// Ticks from one clock tick to a later one, across midnight too.
inline std::uint32_t ticksBetween(std::uint32_t from, std::uint32_t to) {
    return (to + clockTicksPerDay - from) % clockTicksPerDay;
}

class GameSim : public SimProgram {
public:
    GameSim(DisplayMode mode, int level, double startClock = 36000.0)
        : SimProgram(SimSettings{.graphicsModes = {mode}, .startClock = startClock}) {
        startGraphicsAndLoad();
        state().level = static_cast<std::int16_t>(level);
        showMapScreen(program);
    }

    // Lets the clock run on without a poll until it shows this time of day.
    void setClockTo(double secondsSinceMidnight) {
        const double ahead = secondsSinceMidnight - machine.secondsSinceMidnight();
        machine.advance(ahead >= 0 ? ahead : ahead + secondsPerDay);
    }

    std::vector<QueuedTone> tonesOf(int hz) const {
        std::vector<QueuedTone> found;
        for (const QueuedTone& tone : machine.toneLog()) {
            if (tone.hz == hz) found.push_back(tone);
        }
        return found;
    }
    int countTones(int hz) const { return static_cast<int>(tonesOf(hz).size()); }

    // The first write that started at this row and column, from a virtual time on.
    const TextWrite* firstWriteAt(int row, int column, double from = 0) const {
        for (const TextWrite& write : writes()) {
            if (write.row == row && write.column == column && write.time >= from) return &write;
        }
        return nullptr;
    }

    // Types `key` once, at the first poll at which `when` holds.
    void typeWhen(std::function<bool()> when, std::string key) {
        auto done = std::make_shared<bool>(false);
        everyPoll([this, done, when = std::move(when), key = std::move(key)] {
            if (*done || !when()) return;
            *done = true;
            type(key);
        });
    }
};

// What a text field of the screen has shown, each change once, as seen at the polls.
class TextHistory {
public:
    TextHistory(SimProgram& sim, int row, int column, int length) {
        sim.everyPoll([this, &sim, row, column, length] {
            const std::string text = sim.textAt(row, column, length);
            if (shown.empty() || shown.back() != text) shown.push_back(text);
        });
    }
    std::vector<std::string> shown;
};

// A player who steers the cross towards a point beside the sought town, one axis after the
// other: quick repeats while far off, single presses for the last units.
class Pilot {
public:
    static constexpr double pressInterval = 0.1;
    static constexpr double singlePressGap = 0.3;  // more than 0.23 seconds, in any tick phase

    explicit Pilot(SimProgram& sim) : sim_(sim) {}

    // Steers to (targetX + dx, targetY + dy); `arrived` runs once it is there.
    void steer(int dx, int dy, bool xFirst, std::function<void()> arrived = {}) {
        dx_ = dx;
        dy_ = dy;
        xFirst_ = xFirst;
        arrived_ = std::move(arrived);
        active_ = true;
        schedule(++generation_);
    }
    // Goes on finding one town after another.
    void huntTowns() { steer(0, 0, true); }
    void stop() { active_ = false; }

private:
    void schedule(int generation) {
        sim_.after(pressInterval, [this, generation] {
            if (generation == generation_) act(generation);
        });
    }

    void act(int generation) {
        const ProgramState& state = sim_.state();
        if (!active_ || state.returnToMenu == 1) return;
        if (sim_.machine.keysWaiting() == 0) {
            const int toX = state.targetX + dx_ - state.cursorX;
            const int toY = state.targetY + dy_ - state.cursorY;
            if (toX == 0 && toY == 0) {
                active_ = false;
                if (arrived_) arrived_();
                return;
            }
            const bool alongX = xFirst_ ? toX != 0 : toY == 0;
            const int remaining = alongX ? toX : toY;
            const std::string& key = alongX ? (remaining > 0 ? rightKey : leftKey) : (remaining > 0 ? upKey : downKey);
            const bool mayBeQuick = key == state.lastKey && sim_.now() - lastPress_ < singlePressGap;
            if (std::abs(remaining) >= 5 || !mayBeQuick) {
                sim_.type(key);
                lastPress_ = sim_.now();
            }
        }
        schedule(generation);
    }

    SimProgram& sim_;
    int dx_ = 0;
    int dy_ = 0;
    bool xFirst_ = true;
    std::function<void()> arrived_;
    bool active_ = false;
    int generation_ = 0;
    double lastPress_ = -1;
};

// Steps that run one after another, each at the first poll at which its condition holds.
class Script {
public:
    explicit Script(SimProgram& sim) : sim_(sim), lastStep_(sim.now()) {
        sim.everyPoll([this] { run(); });
    }
    Script& when(std::function<bool()> condition, std::function<void()> action) {
        steps_.push_back({std::move(condition), std::move(action)});
        return *this;
    }
    // A step a while after the step before it.
    Script& later(double seconds, std::function<void()> action) {
        return when([this, seconds] { return sim_.now() - lastStep_ >= seconds; }, std::move(action));
    }
    bool done() const { return next_ == steps_.size(); }

private:
    struct Step {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    void run() {
        while (next_ < steps_.size() && steps_[next_].condition()) {
            lastStep_ = sim_.now();
            steps_[next_++].action();
        }
    }

    SimProgram& sim_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    double lastStep_ = 0;
};

struct TextField {
    int row;
    int column;
    int length;
};

// The places where the game writes: the time and score fields and the prompt lines.
inline const std::vector<TextField> gameFields{{2, 67, 11}, {4, 67, 11}, {20, 4, 25}, {22, 4, 25}};

// Expects the screen to hold what a freshly drawn map screen holds outside the given text fields:
// no cross and no dot left behind. The map screen to compare is drawn on a machine of its own.
inline void expectMapScreenOutside(const SimProgram& played, const std::vector<TextField>& fields) {
    const DisplaySurface& shown = played.display();
    GameSim fresh(shown.mode, played.program.state.level);
    const DisplaySurface& map = fresh.display();
    const DisplayModeInfo& mode = graphicsModeInfo(shown.mode);
    const auto inField = [&](int x, int y) {
        for (const TextField& field : fields) {
            const bool inRow = y / mode.cellHeight == field.row - 1;
            const int column = x / mode.cellWidth + 1;
            if (inRow && column >= field.column && column < field.column + field.length) return true;
        }
        return false;
    };
    ASSERT_EQ(shown.pixels.size(), map.pixels.size());
    int differing = 0;
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            if (!inField(x, y) && shown.pixel(x, y) != map.pixel(x, y)) ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels that differ from the map screen";
}

// A text right-aligned in a field format, as writeNumberField shows a number.
inline std::string numberField(const std::string& literal, int places, int n) {
    const std::string digits = std::to_string(n);
    return literal + std::string(static_cast<std::size_t>(places) - digits.size(), ' ') + digits;
}
inline std::string timeField(int n) { return numberField("Tijd  : ", 3, n); }
inline std::string scoreField(int n) { return numberField("Score :", 4, n); }

// Row 22 from column 4 as the game leaves it: the name centred on column 16 over 25 blanks.
inline std::string nameLine(const std::string& name) {
    std::string line(25, ' ');
    const int column = 16 - static_cast<int>(name.size()) / 2;
    line.replace(static_cast<std::size_t>(column - 4), name.size(), name);
    return line;
}

// The time's-up screen's pace from the tick it put the dot on: the message on the 10th tick after
// it, the prompt on the 55th tick after the message.
inline void expectTimeUpPace(const GameSim& sim, std::uint32_t dotTick, double from) {
    const TextWrite* message = sim.firstWriteAt(13, 36, from);
    const TextWrite* prompt = sim.firstWriteAt(24, 62, from);
    ASSERT_NE(message, nullptr);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(ticksBetween(dotTick, sim.tickAt(message->time)), 10u);
    EXPECT_EQ(ticksBetween(sim.tickAt(message->time), sim.tickAt(prompt->time)), 55u);
}

}  // namespace korval::testing

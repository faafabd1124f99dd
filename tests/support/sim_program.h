#pragma once
// The program on a simulated machine, in the test's own process: a test schedules keys and checks
// at virtual times, then runs a screen or a step, which meets them at its polls.

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "display/graphics_startup.h"
#include "machines/sim/sim_machine.h"
#include "mapdata/data_reader.h"
#include "mapdata/loading.h"
#include "platform/pc_keys.h"
#include "services/services.h"
#include "state/program.h"

namespace korval::testing {

// A text write as the screen reported it.
struct TextWrite {
    double time;
    int row;
    int column;
    std::string text;
};

class SimProgram : public SimObserver, public ScreenWatcher {
public:
    explicit SimProgram(SimSettings settings = {})
        : machine(std::move(settings)), services(machine.pc()), program(services) {
        machine.setObserver(this);
        services.screen.watch(this);
    }
    ~SimProgram() override { machine.setObserver(nullptr); }

    // What the program does before its title screen, and the tables it loads under it.
    void startGraphicsAndLoad() {
        startGraphics(program);
        loadTables();
    }
    // What the loading of the tables works with on this machine, over one reading of the data text.
    TableLoading loading() { return {data, services.screen, services.clock, services.runtime}; }
    void loadBorder() { korval::loadBorder(loading(), program.state.border); }
    void loadTowns() { korval::loadTowns(loading(), program.state.towns, program.state.groupCount); }
    void loadTables() {
        loadBorder();
        loadTowns();
    }

    // Runs `action` once `seconds` of virtual time have passed from now: then, if the program
    // sleeps, or at its first poll from then on.
    void after(double seconds, std::function<void()> action) {
        actions_.emplace(machine.elapsedSeconds() + seconds, std::move(action));
    }
    void typeAfter(double seconds, std::string key) {
        after(seconds, [this, key = std::move(key)] { machine.type(key); });
    }
    void type(const std::string& key) { machine.type(key); }
    // Runs `watcher` at every poll from now on (and wherever time stops), after the actions that are due.
    void everyPoll(std::function<void()> watcher) { watchers_.push_back(std::move(watcher)); }

    double now() const { return machine.elapsedSeconds(); }
    ProgramState& state() { return program.state; }
    const DisplaySurface& display() const { return services.screen.display(); }
    const std::vector<TextWrite>& writes() const { return writes_; }
    int clears() const { return clears_; }
    // The characters of a row from a column on, as the screen shows them.
    std::string textAt(int row, int column, int length) const {
        const auto& cells = display().textCells[static_cast<std::size_t>(row - 1)];
        return std::string(cells.begin() + (column - 1), cells.begin() + (column - 1 + length));
    }
    // The clock tick of the day at a virtual time.
    std::uint32_t tickAt(double time) const { return clockTicksAt(machine.timeOfDay() - now() + time); }

    void timePassed() override {
        while (!actions_.empty() && actions_.begin()->first <= machine.elapsedSeconds()) {
            auto action = std::move(actions_.begin()->second);
            actions_.erase(actions_.begin());
            action();
        }
        for (std::size_t i = 0; i < watchers_.size(); ++i) watchers_[i]();
    }
    double nextStop() const override {
        return actions_.empty() ? std::numeric_limits<double>::infinity() : actions_.begin()->first;
    }
    void textWritten(int row, int column, std::string_view text) override {
        writes_.push_back({machine.elapsedSeconds(), row, column, std::string(text)});
    }
    void aboutToClear() override { ++clears_; }

    SimMachine machine;
    Services services;
    Program program;
    DataReader data{builtInDataText(), services.runtime};

private:
    std::multimap<double, std::function<void()>> actions_;
    std::vector<std::function<void()>> watchers_;
    std::vector<TextWrite> writes_;
    int clears_ = 0;
};

inline const std::string upKey = extendedKey(scanCode::up);
inline const std::string downKey = extendedKey(scanCode::down);
inline const std::string leftKey = extendedKey(scanCode::left);
inline const std::string rightKey = extendedKey(scanCode::right);
inline const std::string f1Key = extendedKey(scanCode::f1);
inline const std::string escKey = plainKey(escapeCharacter);

}  // namespace korval::testing

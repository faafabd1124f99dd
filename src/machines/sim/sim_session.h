#pragma once
// The simulator: the whole program on the simulated machine, under the command interpreter.
// Kept in a header because it joins the program to the machine, which knows nothing of it.

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "app/run_program.h"
#include "machines/sim/sim_driver.h"
#include "machines/sim/sim_json.h"
#include "machines/sim/sim_machine.h"
#include "record/recording_machine.h"
#include "state/program.h"

namespace korval {

// The fields of the program's state that `state` reports, as JSON members.
inline std::string stateMembers(const ProgramState& state) {
    const auto member = [](const char* name, int value) {
        return '"' + std::string(name) + "\":" + std::to_string(value);
    };
    return member("level", state.level) + "," + member("returnToMenu", state.returnToMenu) + "," +
           member("score", state.score) + "," + member("timeLeft", state.timeLeft) + "," +
           member("cursorX", state.cursorX) + "," + member("cursorY", state.cursorY) + "," +
           member("stepX", state.stepX) + "," + member("stepY", state.stepY) +
           ",\"lastKey\":" + jsonString(state.lastKey) + "," + member("targetTown", state.targetTown) + "," +
           member("targetX", state.targetX) + "," + member("targetY", state.targetY) + "," +
           member("eligibleTowns", state.eligibleTowns);
}

// Keeps the program in view for the commands: its state for `state`, its screen for `text` and
// `pixels`, and its writes and clears for the screen's watcher. Before the program starts they
// show what it starts with (a blank text screen), and once it has ended what it left.
class SimSession final : public ProgramWatcher {
public:
    SimSession() {
        for (auto& row : lastScreen_.textCells) row.fill(' ');
    }

    // Who is told of the program's writes and clears.
    void watchScreenWith(ScreenWatcher& watcher) { screenWatcher_ = &watcher; }

    void started(const Program& program) override {
        running_ = &program;
        program.screen.watch(screenWatcher_);
    }
    void ended(const Program& program, int /*status*/) override {
        program.screen.watch(nullptr);
        lastState_ = program.state;
        lastScreen_ = program.screen.display();
        running_ = nullptr;
    }

    const ProgramState& state() const { return running_ ? running_->state : lastState_; }
    const DisplaySurface& display() const { return running_ ? running_->screen.display() : lastScreen_; }

private:
    ScreenWatcher* screenWatcher_ = nullptr;
    const Program* running_ = nullptr;
    ProgramState lastState_;
    DisplaySurface lastScreen_;
};

// Runs the program on a machine with these settings, driven by the commands until they end; with
// a `record`, the game the commands played is written down there.
inline SimEnding runSimulator(const SimSettings& settings, std::istream& commands, std::ostream& replies,
                              GameRecord* record = nullptr) {
    SimMachine machine(settings);
    SimSession session;
    std::optional<RecordingMachine> recorder;
    ProgramWatcher* watcher = &session;
    if (record != nullptr) {
        watcher = &recorder.emplace(machine, &session);
        machine.standPcOn(*recorder);
    }
    SimDriver driver(
        machine, commands, replies, [&session] { return stateMembers(session.state()); },
        [&session]() -> const DisplaySurface& { return session.display(); });
    session.watchScreenWith(driver);
    const SimEnding ending = driver.run([&machine, watcher] { return runProgram(machine.pc(), watcher); });
    if (record != nullptr) *record = recorder->record();
    return ending;
}

}  // namespace korval

#pragma once
// The simulator: the whole program on the simulated machine, under the command interpreter.
// Kept in a header because it joins the program to the machine, which knows nothing of it.

#include <array>
#include <cstdint>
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

// The fields of the program's state that `state` leaves out: the map's tables, which the program
// reads from its data files as it starts, and the two sprites it captures from its own drawing as
// graphics start. Each is hundreds of values that never change once there; `text` and `pixels`
// show what the program draws with them.
inline constexpr std::array stateLeftOut{"border", "towns", "groupCount", "cursorSprite", "townDotSprite"};

// Every other field of the program's state, as JSON members named as the fields.
inline std::string stateMembers(const ProgramState& state) {
    std::string members;
    const auto member = [&members](const char* name, const std::string& value) {
        members += (members.empty() ? "\"" : ",\"") + std::string(name) + "\":" + value;
    };
    const auto number = [](std::int16_t value) { return std::to_string(value); };
    member("level", number(state.level));
    member("returnToMenu", number(state.returnToMenu));
    member("lastError", number(state.lastError));
    member("score", number(state.score));
    member("timeLeft", number(state.timeLeft));
    member("cursorX", number(state.cursorX));
    member("cursorY", number(state.cursorY));
    member("stepX", number(state.stepX));
    member("stepY", number(state.stepY));
    member("lastKey", jsonString(state.lastKey));
    member("markTime", jsonNumber(state.markTime));
    member("lastTickTime", jsonNumber(state.lastTickTime));
    member("targetTown", number(state.targetTown));
    member("targetX", number(state.targetX));
    member("targetY", number(state.targetY));
    member("eligibleTowns", number(state.eligibleTowns));
    return members;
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

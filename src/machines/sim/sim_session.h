#pragma once
// The simulator: the whole program on the simulated machine, under the command interpreter.
// Kept in a header because it joins the program to the machine, which knows nothing of it.

#include <istream>
#include <ostream>
#include <string>

#include "app/program.h"
#include "app/run_program.h"
#include "machines/sim/sim_driver.h"
#include "machines/sim/sim_json.h"
#include "machines/sim/sim_machine.h"
#include "services/services.h"

namespace korval {

// The fields of the program's state that `state` reports, as JSON members.
inline std::string stateMembers(const ProgramState& state) {
    const auto member = [](const char* name, int value) { return "\"" + std::string(name) + "\":" + std::to_string(value); };
    return member("level", state.level) + "," + member("returnToMenu", state.returnToMenu) + "," +
           member("score", state.score) + "," + member("timeLeft", state.timeLeft) + "," +
           member("cursorX", state.cursorX) + "," + member("cursorY", state.cursorY) + "," +
           member("stepX", state.stepX) + "," + member("stepY", state.stepY) + ",\"lastKey\":" + jsonString(state.lastKey) +
           "," + member("targetTown", state.targetTown) + "," + member("targetX", state.targetX) + "," +
           member("targetY", state.targetY) + "," + member("eligibleTowns", state.eligibleTowns);
}

// Runs the program on a machine with these settings, driven by the commands until they end.
inline void runSimulator(const SimSettings& settings, std::istream& commands, std::ostream& replies) {
    SimMachine machine(settings);
    Services services(machine);
    Program program(services);
    SimDriver driver(machine, commands, replies, [&program] { return stateMembers(program.state); });
    driver.run([&program] { return runProgram(program); });
}

}  // namespace korval

// korval-sim: the program on the simulated machine, driven by commands on standard input.

#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "machines/sim/sim_options.h"
#include "machines/sim/sim_session.h"

namespace {
constexpr int badOptionStatus = 2;
}

int main(int argc, char** argv) {
    using namespace korval;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const SimOptions options = parseSimOptions(arguments);
    if (std::holds_alternative<SimHelpWanted>(options)) {
        std::cout << simUsage;
        return 0;
    }
    if (std::holds_alternative<SimVersionWanted>(options)) {
        std::cout << "korval-sim " << KORVAL_VERSION << '\n';
        return 0;
    }
    if (const auto* error = std::get_if<SimOptionError>(&options)) {
        std::cerr << error->message << '\n' << simUsage;
        return badOptionStatus;
    }
    std::ios::sync_with_stdio(false);
    runSimulator(std::get<SimSettings>(options), std::cin, std::cout);
    return 0;
}

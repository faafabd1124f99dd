// korval-sim: the program on the simulated machine, driven by commands on standard input.

#include <cstring>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "machines/sim/sim_options.h"
#include "machines/sim/sim_session.h"

namespace {

constexpr int badOptionStatus = 2;
constexpr int unwritableReplyStatus = 3;
constexpr int unreadableCommandsStatus = 4;

// Ends with the status of a failed read or write, said on standard error with the system's reason.
int failed(const char* what, const korval::SimEnding& ending, int status) {
    std::cerr << "korval-sim: " << what;
    if (ending.systemError != 0) std::cerr << ": " << std::strerror(ending.systemError);
    std::cerr << '\n';
    return status;
}

}  // namespace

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
    const SimEnding ending = runSimulator(std::get<SimSettings>(options), std::cin, std::cout);
    switch (ending.kind) {
        case SimEnding::Kind::done:
            return 0;
        case SimEnding::Kind::unwritableReply:
            return failed("cannot write a reply to standard output", ending, unwritableReplyStatus);
        case SimEnding::Kind::unreadableCommands:
            return failed("cannot read the commands from standard input", ending, unreadableCommandsStatus);
    }
    return 0;
}

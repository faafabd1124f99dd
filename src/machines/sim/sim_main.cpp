// korval-sim: the program on the simulated machine, driven by commands on standard input.

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "machines/sim/sim_options.h"
#include "machines/sim/sim_session.h"

namespace {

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
    ignoreBrokenPipes();
    SimSettings settings;
    const CommandLine commandLine = simCommandLine(settings);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (const auto status = commandLine.answer(commandLine.read(arguments), std::cout, std::cerr)) return *status;
    std::ios::sync_with_stdio(false);
    const SimEnding ending = runSimulator(settings, std::cin, std::cout);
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

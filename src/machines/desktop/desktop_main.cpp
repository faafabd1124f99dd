// korval: the program on the desktop.

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "machines/desktop/desktop_endings.h"
#include "machines/desktop/options.h"
#include "machines/desktop/sdl_machine.h"
#include "machines/desktop/stop_signals.h"
#include "platform/pc.h"

namespace {

// Plays the program on the desktop and returns the exit status.
int play(const korval::DesktopOptions& options) {
    korval::SdlMachine machine(options);
    korval::Pc pc(machine);
    return machine.exitStatus(korval::runProgram(pc));
}
}  // namespace

int main(int argc, char** argv) {
    const korval::StopSignals stopSignals;
    korval::ignoreBrokenPipes();
    // Memory that runs out unwinds the program to here, the machine closing its window and its
    // sound on the way.
    try {
        korval::DesktopOptions options;
        const korval::CommandLine commandLine = korval::desktopCommandLine(options);
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        if (const auto status = commandLine.answer(commandLine.read(arguments), std::cout, std::cerr)) return *status;
        return play(options);
    } catch (const std::bad_alloc&) {
        std::cerr << "korval: out of memory\n";
        return korval::outOfMemoryStatus;
    }
}

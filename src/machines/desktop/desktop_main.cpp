// korval: the program on the desktop.

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "machines/desktop/desktop_endings.h"
#include "machines/desktop/options.h"
#include "machines/desktop/sdl_machine.h"
#include "platform/pc.h"

namespace {
constexpr int wrongUsageStatus = 2;

// Plays the program on the desktop and returns the exit status.
int play(const korval::DesktopOptions& options) {
    korval::SdlMachine machine(options);
    korval::Pc pc(machine);
    return machine.exitStatus(korval::runProgram(pc));
}
}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const korval::ParsedOptions parsed = korval::parseOptions(arguments);
    switch (parsed.action) {
        case korval::ParsedOptions::Action::fail:
            std::cerr << "korval: " << parsed.error << '\n' << korval::usageText();
            return wrongUsageStatus;
        case korval::ParsedOptions::Action::showHelp:
            std::cout << korval::usageText();
            return 0;
        case korval::ParsedOptions::Action::showVersion:
            std::cout << korval::versionText();
            return 0;
        case korval::ParsedOptions::Action::play:
            break;
    }
    // Memory that runs out unwinds the program to here, the machine closing its window and its
    // sound on the way.
    try {
        return play(parsed.options);
    } catch (const std::bad_alloc&) {
        std::cerr << "korval: out of memory\n";
        return korval::outOfMemoryStatus;
    }
}

// korval: the program on the desktop.

#include <iostream>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "machines/desktop/options.h"
#include "machines/desktop/sdl_machine.h"
#include "platform/pc.h"

namespace {
constexpr int wrongUsageStatus = 2;
}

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
    korval::SdlMachine machine(parsed.options);
    korval::Pc pc(machine);
    return korval::runProgram(pc);
}

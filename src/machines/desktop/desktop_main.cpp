#include <iostream>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "machines/desktop/options.h"
#include "machines/desktop/sdl_platform.h"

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
    korval::SdlPlatform platform(parsed.options);
    return korval::runProgram(platform);
}

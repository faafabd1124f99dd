#include "machines/desktop/options.h"

#include <string>
#include <utility>
#include <vector>

namespace korval {

namespace {
OptionValue onePhosphor(Phosphor& target) {
    std::vector<std::pair<std::string, Phosphor>> choices;
    for (const Phosphor& phosphor : phosphors) choices.emplace_back(phosphor.name, phosphor);
    return oneOf(std::move(choices), target);
}
}  // namespace

CommandLine desktopCommandLine(DesktopOptions& options) {
    CommandLine commandLine("korval", "[options]",
                            "A gamepad plays too: the d-pad or the left stick for the arrow keys, the bottom button\n"
                            "(A) for 1, the left one (X) for 2, the top one (Y) for F1, the right one (B) or Back for\n"
                            "Esc, Start for 9.\n");
    commandLine.addOption("--screen",
                          oneOf<std::optional<DisplayMode>>({{"720x348", DisplayMode::graphics720x348},
                                                             {"640x200", DisplayMode::graphics640x200},
                                                             {"none", std::nullopt}},
                                                            options.graphics),
                          "the graphics mode the display offers (default 720x348)");
    commandLine.addOption("--phosphor", onePhosphor(options.phosphor),
                          "the colour of lit pixels (default " + std::string(phosphors.front().name) + ")");
    commandLine.addSwitch("--fullscreen", "start in full screen (Alt+Enter or F11 switches)", options.fullScreen);
    commandLine.addSwitch("--mute", "no sound", options.mute);
    return commandLine;
}

}  // namespace korval

/*
 * Ties each command-line option to a field of the caller's DesktopOptions, so that reading the
 * arguments fills them in; the options must therefore outlive the command line. An option that
 * isn't given leaves its field at the initial value from options.h. The help ends with a table of
 * the gamepad's buttons, laid out here.
 */
#include "machines/desktop/options.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/gamepad.h"

namespace korval {

namespace {
// The choices come from the table of phosphors, so a phosphor added there can be chosen here
// without further change.
OptionValue onePhosphor(Phosphor& target) {
    std::vector<std::pair<std::string, Phosphor>> choices;
    for (const Phosphor& phosphor : phosphors) choices.emplace_back(phosphor.name, phosphor);
    return oneOf(std::move(choices), target);
}

// The pad's buttons and the keys they type, in two columns as the options have them.
std::string padAbout() {
    const std::vector<PadHelpLine> lines = padHelp();
    std::size_t width = 0;
    for (const PadHelpLine& line : lines) width = std::max(width, line.buttons.size());
    std::string text = "A gamepad plays too, its buttons by their place whatever their labels:\n";
    for (const PadHelpLine& line : lines) {
        // Pads each label to the widest: with a width of 10, a label of 4 gets 10 - 4 + 2 = 8
        // spaces, so every key starts at column 14.
        text += "  " + line.buttons + std::string(width - line.buttons.size() + 2, ' ') + line.key + "\n";
    }
    return text;
}

}  // namespace

CommandLine desktopCommandLine(DesktopOptions& options) {
    CommandLine commandLine("korval", "[options]", padAbout());
    // "none" stores an empty optional, the adapter without graphics. The default named in the help
    // is set in options.h, and the two must be kept in step.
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
    commandLine.addOption("--record", fileName(options.recordFile),
                          "write the game played to FILE when the program ends");
    commandLine.addOption("--replay", fileName(options.replayFile),
                          "play the game of FILE at its pace; the keys do nothing, closing\nthe window ends it");
    return commandLine;
}

}  // namespace korval

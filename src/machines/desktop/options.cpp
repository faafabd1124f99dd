#include "machines/desktop/options.h"

namespace korval {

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
    commandLine.addOption(
        "--phosphor",
        oneOf<Phosphor>({{"white", Phosphor::white}, {"green", Phosphor::green}, {"amber", Phosphor::amber}},
                        options.phosphor),
        "the colour of lit pixels (default white)");
    commandLine.addSwitch("--fullscreen", "start in full screen (Alt+Enter or F11 switches)", options.fullScreen);
    commandLine.addSwitch("--mute", "no sound", options.mute);
    commandLine.addOption("--record", fileName(options.recordFile),
                          "write the game played to FILE when the program ends");
    commandLine.addOption("--replay", fileName(options.replayFile),
                          "play the game of FILE at its pace; the keys do nothing, closing\nthe window ends it");
    return commandLine;
}

}  // namespace korval

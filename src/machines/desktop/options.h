#pragma once
// The desktop's command-line options. None is needed to play.

#include <optional>
#include <string>
#include <vector>

#include "platform/display_surface.h"

namespace korval {

enum class Phosphor { white, green, amber };

struct DesktopOptions {
    // The graphics mode of the display's adapter; none for an adapter without graphics.
    std::optional<DisplayMode> graphics = DisplayMode::graphics720x348;
    Phosphor phosphor = Phosphor::white;
    bool fullScreen = false;
    bool mute = false;
};

struct ParsedOptions {
    enum class Action { play, showHelp, showVersion, fail };
    Action action = Action::play;
    DesktopOptions options;
    std::string error;  // one line naming the faulty option or value, when the action is fail
};

// The arguments after the program's name.
ParsedOptions parseOptions(const std::vector<std::string>& arguments);

std::string usageText();
std::string versionText();

}  // namespace korval

#pragma once
// The desktop's command-line options. None is needed to play.

#include <string>
#include <vector>

namespace korval {

enum class ScreenChoice { hercules720x348, colour640x200, none };
enum class Phosphor { white, green, amber };

struct DesktopOptions {
    ScreenChoice screen = ScreenChoice::hercules720x348;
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

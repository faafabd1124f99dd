#include "machines/desktop/options.h"

#include <optional>
#include <string_view>
#include <utility>

namespace korval {

namespace {

template <typename Value>
using Choices = std::vector<std::pair<std::string_view, Value>>;

const Choices<std::optional<DisplayMode>> screenChoices = {
    {"720x348", DisplayMode::graphics720x348},
    {"640x200", DisplayMode::graphics640x200},
    {"none", std::nullopt},
};

const Choices<Phosphor> phosphorChoices = {
    {"white", Phosphor::white},
    {"green", Phosphor::green},
    {"amber", Phosphor::amber},
};

template <typename Value>
std::optional<Value> choiceNamed(const Choices<Value>& choices, std::string_view name) {
    for (const auto& [choiceName, value] : choices) {
        if (choiceName == name) return value;
    }
    return std::nullopt;
}

ParsedOptions failure(std::string error) {
    ParsedOptions parsed;
    parsed.action = ParsedOptions::Action::fail;
    parsed.error = std::move(error);
    return parsed;
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        const bool takesValue = name == "--screen" || name == "--phosphor";
        if (!takesValue && value) return failure("option '" + name + "' takes no value");
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) return failure("option '" + name + "' needs a value");
            value = arguments[++i];
        }

        if (name == "--help" || name == "-h") {
            parsed.action = ParsedOptions::Action::showHelp;
        } else if (name == "--version") {
            parsed.action = ParsedOptions::Action::showVersion;
        } else if (name == "--fullscreen") {
            parsed.options.fullScreen = true;
        } else if (name == "--mute") {
            parsed.options.mute = true;
        } else if (name == "--screen") {
            const auto screen = choiceNamed(screenChoices, *value);
            if (!screen) return failure("unknown value '" + *value + "' for option '--screen'");
            parsed.options.graphics = *screen;
        } else if (name == "--phosphor") {
            const auto phosphor = choiceNamed(phosphorChoices, *value);
            if (!phosphor) return failure("unknown value '" + *value + "' for option '--phosphor'");
            parsed.options.phosphor = *phosphor;
        } else {
            return failure("unknown option '" + name + "'");
        }
    }
    return parsed;
}

std::string usageText() {
    return "Usage: korval [options]\n"
           "\n"
           "  --screen 720x348|640x200|none  the graphics mode the display offers (default 720x348)\n"
           "  --phosphor white|green|amber   the colour of lit pixels (default white)\n"
           "  --fullscreen                   start in full screen (Alt+Enter or F11 switches)\n"
           "  --mute                         no sound\n"
           "  --version                      print the version and exit\n"
           "  --help, -h                     print this help and exit\n"
           "\n"
           "A gamepad plays too: the d-pad or the left stick for the arrow keys, the bottom button\n"
           "(A) for 1, the left one (X) for 2, the top one (Y) for F1, the right one (B) or Back for\n"
           "Esc, Start for 9.\n";
}

std::string versionText() { return std::string("korval ") + KORVAL_VERSION + "\n"; }

}  // namespace korval

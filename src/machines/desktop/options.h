#pragma once
// The desktop's command-line options. None is needed to play.

#include <optional>

#include "machines/command_line.h"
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

// korval's command line, which reads its options into `options`.
CommandLine desktopCommandLine(DesktopOptions& options);

}  // namespace korval

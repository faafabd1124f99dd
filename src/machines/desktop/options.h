#pragma once
// The desktop's command-line options. None is needed to play.

#include <optional>

#include "machines/command_line.h"
#include "platform/display_surface.h"
#include "platform/monitor.h"

namespace korval {

struct DesktopOptions {
    // The graphics mode of the display's adapter; none for an adapter without graphics.
    std::optional<DisplayMode> graphics = DisplayMode::graphics720x348;
    Phosphor phosphor = phosphors.front();
    bool fullScreen = false;
    bool mute = false;
};

// korval's command line, which reads its options into `options`.
CommandLine desktopCommandLine(DesktopOptions& options);

}  // namespace korval

#pragma once
// The desktop's command-line options. None is needed to play.

#include <optional>
#include <string>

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
    std::string recordFile{};  // the file to write the game to; empty for none
    std::string replayFile{};  // the record to play instead of the player's keys; empty for none
};

// korval's command line, which reads its options into `options`.
CommandLine desktopCommandLine(DesktopOptions& options);

}  // namespace korval

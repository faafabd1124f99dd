#pragma once
// The display modes as the tests name and print them.

#include <ostream>
#include <string>

#include "platform/display_surface.h"

namespace korval {

inline std::ostream& operator<<(std::ostream& out, DisplayMode mode) {
    return out << "mode " << static_cast<int>(mode);
}

inline constexpr DisplayMode mode720x348 = DisplayMode::graphics720x348;
inline constexpr DisplayMode mode640x200 = DisplayMode::graphics640x200;
inline constexpr DisplayMode bothGraphicsModes[] = {mode720x348, mode640x200};

// A part of a test's name: "Mode3", "Mode2".
inline std::string modeName(DisplayMode mode) { return "Mode" + std::to_string(static_cast<int>(mode)); }

}  // namespace korval

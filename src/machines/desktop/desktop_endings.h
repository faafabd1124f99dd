#pragma once
// The exit statuses of the desktop's own endings, where the machine under the program failed;
// the program's own are in app/run_program.h, the command line's in machines/command_line.h.

namespace korval {

inline constexpr int noWindowStatus = 4;  // no window could be opened: no display, or SDL refused one
inline constexpr int displayLostStatus = 5;  // the display went away while the program ran
inline constexpr int outOfMemoryStatus = 6;

}  // namespace korval

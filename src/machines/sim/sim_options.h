#pragma once
// The simulator's command-line options.

#include <string>
#include <variant>
#include <vector>

#include "machines/sim/sim_machine.h"

namespace korval {

inline constexpr const char* simUsage =
    "usage: korval-sim [--screen 720x348|640x200|none] [--clock S] [--poll-us N] | --version | --help | -h\n"
    "  --screen   the display: 720x348 offers mode 3 (the default), 640x200 only mode 2,\n"
    "             none no graphics mode\n"
    "  --clock    the clock reading at start, seconds since midnight (default 36000)\n"
    "  --poll-us  the virtual microseconds one poll of the keyboard or the clock takes (default 100)\n"
    "Commands are read from standard input, one a line; each gets one line of JSON.\n";

// What the options ask for, or a one-line message naming the option that is wrong.
struct SimOptionError {
    std::string message;
};
struct SimHelpWanted {};
struct SimVersionWanted {};
using SimOptions = std::variant<SimSettings, SimOptionError, SimHelpWanted, SimVersionWanted>;

SimOptions parseSimOptions(const std::vector<std::string>& arguments);

}  // namespace korval

#pragma once
// The simulator's command-line options.

#include "machines/command_line.h"
#include "machines/sim/sim_machine.h"

namespace korval {

// korval-sim's command line, which reads its options into `settings`.
CommandLine simCommandLine(SimSettings& settings);

}  // namespace korval

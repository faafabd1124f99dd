#pragma once
// The program's entry, for every platform's main.

#include "platform/platform.h"

namespace korval {

// Runs the whole program on a machine until it ends; returns the exit status (0 after the
// main menu's "9" or a machine told to quit, 1 when no graphics mode could be set).
int runProgram(Platform& platform);

}  // namespace korval

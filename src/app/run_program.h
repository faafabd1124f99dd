#pragma once
// The program's entry, for every platform's main.

#include "platform/platform.h"

namespace korval {

struct Program;

// Runs the whole program on a machine until it ends; returns the exit status (0 after the
// main menu's "9" or a machine told to quit, 1 when no graphics mode could be set).
int runProgram(Platform& platform);

// The same on a program already built over the machine's services, for a machine that watches
// the program's state while it runs.
int runProgram(Program& program);

}  // namespace korval

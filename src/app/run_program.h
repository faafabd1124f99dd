#pragma once
// The program's entry, for every machine's main.

#include "platform/platform.h"

namespace korval {

struct Program;

// Watches the program while it runs, for a machine that reports on it or checks it.
class ProgramWatcher {
public:
    virtual ~ProgramWatcher() = default;
    // The program, built on the machine's services and about to start; it lives until ended().
    virtual void started(const Program& program) = 0;
    // The program has ended with this status and its tones have sounded out; its last screen is
    // still there. Not told when the machine itself unwinds the program (a driver that quits).
    virtual void ended(const Program& program, int status) = 0;
};

// Runs the whole program on a machine until it ends, the machine told of the end; returns the
// exit status: 0 after the main menu's "9" or a machine told to quit, 1 when no graphics mode
// could be set, 3 when a service failed with an error the program does not trap (said on
// standard error). The end is carried out where it is decided (services/errors.h); the browser's
// machine never comes back from it, and neither does this.
int runProgram(Platform& platform, ProgramWatcher* watcher = nullptr);

}  // namespace korval

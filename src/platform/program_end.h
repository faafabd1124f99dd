#pragma once
// How the program's stack is left once its end has been carried out (services/errors.h carries
// it out, where it is decided). Built with C++ exceptions (the desktop, the simulator, the tests)
// a ProgramEnd unwinds to the program's entry, which returns the status. The browser is built
// without them (emscripten's exceptions under Asyncify double the module): its machine never
// comes back from the end, as it starts the program afresh and leaves the old stack behind, so
// nothing there ever leaves this way.

namespace korval {

// Unwinds to the program's entry, once the end has been carried out.
struct ProgramEnd {
    int status = 0;
};

// Leaves the program's stack with `status`.
[[noreturn]] void leaveProgram(int status);

// Plays the program, `play(program)`, which ends only by leaveProgram; returns its status.
int playUntilLeft(void (*play)(void* program), void* program);

}  // namespace korval

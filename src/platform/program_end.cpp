#include "platform/program_end.h"

#include <cstdlib>

namespace korval {

namespace {
ProgramEnding* runningProgram = nullptr;
}

ProgramEnding::ProgramEnding() : outer_(runningProgram) { runningProgram = this; }

ProgramEnding::~ProgramEnding() { runningProgram = outer_; }

bool ProgramEnding::running() { return runningProgram != nullptr; }

void endProgram(int status) {
    if (ProgramEnding* program = runningProgram; program != nullptr && !program->carryingOut_) {
        program->carryingOut_ = true;
        program->carryOut(status);
    }
#if __cpp_exceptions
    throw ProgramEnd{status};
#else
    // Without exceptions nothing could unwind: the machine has started the program afresh.
    std::abort();
#endif
}

}  // namespace korval

#include "platform/program_end.h"

#include <cstdlib>

namespace korval {

void leaveProgram(int status) {
#if __cpp_exceptions
    throw ProgramEnd{status};
#else
    // Unreached: the browser's machine never comes back from the end it carries out.
    (void)status;
    std::abort();
#endif
}

int playUntilLeft(void (*play)(void* program), void* program) {
#if __cpp_exceptions
    try {
        play(program);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
#else
    play(program);
#endif
    std::abort();
}

}  // namespace korval

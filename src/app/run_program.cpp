#include "app/run_program.h"

#include "app/program.h"

namespace korval {

// Placeholder until the start-up and the main loop land.
int runProgram(Platform& platform) {
    Services services(platform);
    Program program(services);
    return 0;
}

}  // namespace korval

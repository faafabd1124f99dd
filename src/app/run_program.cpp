#include "app/run_program.h"

#include "app/main_loop.h"
#include "app/program.h"
#include "app/title_screen.h"
#include "display/graphics_startup.h"

namespace korval {

namespace {

// The program from its start until a ProgramEnd unwinds out of it.
[[noreturn]] void play(Program& program) {
    startGraphics(program);
    showTitleScreen(program);
    loadTablesUnderTitle(program);
    runMainLoop(program);
}

// The program's end waits for its tones; a machine told to quit meanwhile stops the wait.
void soundOutTones(Program& program) {
    try {
        program.tones.soundOut();
    } catch (const ProgramEnd&) {
    }
}

}  // namespace

int runProgram(Program& program) {
    int status = 0;
    try {
        play(program);
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    soundOutTones(program);
    program.services.platform.ended(status);
    return status;
}

int runProgram(Platform& platform) {
    Services services(platform);
    Program program(services);
    return runProgram(program);
}

}  // namespace korval

#include "app/run_program.h"

#include <iostream>

#include "app/main_loop.h"
#include "app/title_screen.h"
#include "display/graphics_startup.h"
#include "services/errors.h"
#include "state/program.h"

namespace korval {

namespace {

constexpr int stoppedOnErrorStatus = 3;

// The program from its start until a ProgramEnd unwinds out of it.
[[noreturn]] void play(Program& program) {
    startGraphics(program);
    showTitleScreen(program);
    loadTablesUnderTitle(program);
    runMainLoop(program);
}

// Plays the program to its end and returns its exit status. A service error that nothing trapped
// stops the program as an end does, so that the machine still shuts down in order.
int playToTheEnd(Program& program) {
    try {
        play(program);
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const ServiceError& error) {
        std::cerr << "korval: stopped on error " << error.code << " in " << error.operation << '\n';
        return stoppedOnErrorStatus;
    }
}

// The program's end waits for its tones; a machine told to quit meanwhile stops the wait.
void soundOutTones(Program& program) {
    try {
        program.tones.soundOut();
    } catch (const ProgramEnd&) {
    }
}

}  // namespace

int runProgram(Platform& platform, ProgramWatcher* watcher) {
    Services services(platform);
    Program program(services);
    if (watcher) watcher->started(program);
    const int status = playToTheEnd(program);
    soundOutTones(program);
    if (watcher) watcher->ended(program, status);
    platform.ended(status);
    return status;
}

}  // namespace korval

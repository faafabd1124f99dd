#include "app/run_program.h"

#include "app/main_loop.h"
#include "app/title_screen.h"
#include "display/graphics_startup.h"
#include "platform/program_end.h"
#include "state/program.h"

namespace korval {

namespace {

// The program from its start; it ends only by its runtime's end, never by coming back.
void play(void* played) {
    Program& program = *static_cast<Program*>(played);
    startGraphics(program);
    showTitleScreen(program);
    loadTablesUnderTitle(program);
    runMainLoop(program);
}

// The end of this run, carried out where it is decided: the tones sounded out (a machine told to
// quit meanwhile silences them, and its end returns to this wait), then the watcher and the
// machine told.
class EndOfThisRun final : public EndOfTheRun {
public:
    EndOfThisRun(Program& program, Platform& platform, ProgramWatcher* watcher)
        : program_(program), platform_(platform), watcher_(watcher) {}

    void carryOut(int status) override {
        program_.tones.soundOut();
        if (watcher_) watcher_->ended(program_, status);
        platform_.ended(status);
    }

private:
    Program& program_;
    Platform& platform_;
    ProgramWatcher* watcher_;
};

}  // namespace

int runProgram(Platform& platform, ProgramWatcher* watcher) {
    Services services(platform);
    Program program(services);
    EndOfThisRun end(program, platform, watcher);
    services.runtime.carryEndOutBy(&end);
    if (watcher) watcher->started(program);
    return playUntilLeft(play, &program);
}

}  // namespace korval

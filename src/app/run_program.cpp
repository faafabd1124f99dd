#include "app/run_program.h"

#include "app/main_loop.h"
#include "app/title_screen.h"
#include "display/graphics_startup.h"
#include "state/program.h"

namespace korval {

namespace {

// The program from its start; it ends only by endProgram, never by coming back.
[[noreturn]] void play(Program& program) {
    startGraphics(program);
    showTitleScreen(program);
    loadTablesUnderTitle(program);
    runMainLoop(program);
}

// The end of this run, carried out where it is decided: the tones sounded out, then the watcher
// and the machine told.
class EndOfTheRun final : public ProgramEnding {
public:
    EndOfTheRun(Program& program, Platform& platform, ProgramWatcher* watcher)
        : program_(program), platform_(platform), watcher_(watcher) {}

private:
    void carryOut(int status) override {
        soundOutTones();
        if (watcher_) watcher_->ended(program_, status);
        platform_.ended(status);
    }

    // The program's end waits for its tones; a machine told to quit meanwhile stops the wait.
    void soundOutTones() {
#if __cpp_exceptions
        try {
            program_.tones.soundOut();
        } catch (const ProgramEnd&) {
        }
#else
        program_.tones.soundOut();
#endif
    }

    Program& program_;
    Platform& platform_;
    ProgramWatcher* watcher_;
};

}  // namespace

int runProgram(Platform& platform, ProgramWatcher* watcher) {
    Services services(platform);
    Program program(services);
    const EndOfTheRun end(program, platform, watcher);
    if (watcher) watcher->started(program);
#if __cpp_exceptions
    try {
        play(program);
    } catch (const ProgramEnd& ended) {
        return ended.status;
    }
#else
    play(program);
#endif
}

}  // namespace korval

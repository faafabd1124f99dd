#pragma once
// What every screen and step of the program works with: the program-wide state and the services
// it uses (the runtime, which ends it and takes its failures, screen, keyboard, clock, tones, random
// numbers), but not the machine beneath them.
// Screens take this and nothing else.

#include "services/services.h"
#include "state/program_state.h"

namespace korval {

struct Program {
    // Takes the services it uses from the machine's.
    explicit Program(Services& services)
        : runtime(services.runtime),
          screen(services.screen),
          keyboard(services.keyboard),
          clock(services.clock),
          tones(services.tones),
          random(services.random) {}

    ProgramState state;
    Runtime& runtime;
    Screen& screen;
    Keyboard& keyboard;
    Clock& clock;
    Tones& tones;
    Random& random;
};

}  // namespace korval

#pragma once
// Every service of the machine, over one platform.

#include "platform/platform.h"
#include "services/clock.h"
#include "services/errors.h"
#include "services/keyboard.h"
#include "services/random.h"
#include "services/screen.h"
#include "services/tones.h"

namespace korval {

// The runtime comes first: every service reports its failures to it and ends the program through it.
struct Services {
    explicit Services(Platform& machine)
        : platform(machine),
          screen(machine, runtime),
          keyboard(machine, runtime),
          clock(machine, runtime),
          tones(machine, runtime) {}

    Platform& platform;
    Runtime runtime;
    Screen screen;
    Keyboard keyboard;
    Clock clock;
    Tones tones;
    Random random;
};

}  // namespace korval

#pragma once
// Every service of the machine, over one platform.

#include "platform/platform.h"
#include "services/clock.h"
#include "services/keyboard.h"
#include "services/random.h"
#include "services/screen.h"
#include "services/tones.h"

namespace korval {

struct Services {
    explicit Services(Platform& machine)
        : platform(machine), screen(machine), keyboard(machine), clock(machine), tones(machine) {}

    Platform& platform;
    Screen screen;
    Keyboard keyboard;
    Clock clock;
    Tones tones;
    Random random;
};

}  // namespace korval

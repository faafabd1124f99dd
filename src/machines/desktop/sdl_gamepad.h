#pragma once
// The pads plugged into the desktop, read through SDL's game controller API with the mappings SDL
// ships: their buttons and left sticks press the PC's keys as the one table of pad buttons has
// them. Pads may come and go while the program runs; while the window is not in front, no pad
// reaches the program.

#include <SDL.h>

#include <vector>

#include "platform/gamepad.h"
#include "platform/machine.h"

namespace korval {

class SdlGamepads {
public:
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // While a pad is plugged in, the desktop looks at it once a display frame, as a game reads its
    // pad; SDL by itself would look a thousand times a second and keep the processor awake.
    static constexpr double lookSeconds = 1.0 / 60;

    bool plugged() const { return !pads_.empty(); }
    // Reads the pads, and finds those plugged in or pulled out since the last look, into SDL's
    // events; true when that gave any.
    bool look();

    // Hands a pad's event, or the window's gaining or losing the keyboard, taken at `now` (steady
    // seconds), to the PC; other events are left to the caller.
    void handle(const SDL_Event& event, double now, MachineEvents& pc);

private:
    struct Pad {
        SDL_JoystickID id;
        SDL_GameController* controller;
        int number;  // the lowest not taken by another pad when it came
        PadKeys keys;
        double stickX = 0;
        double stickY = 0;
    };

    void open(int deviceIndex);
    void close(SDL_JoystickID id, double now, MachineEvents& pc);
    Pad* find(SDL_JoystickID id);
    int freeNumber() const;

    bool started_ = false;
    bool inFront_ = false;
    std::vector<Pad> pads_;
};

}  // namespace korval

#pragma once
// SDL's key and text events as the PC's key presses. Keys that type a character come as SDL text
// input, so that the keyboard layout decides what they type; the system's own key repeats are
// left out, as the PC repeats a held key its own way.

#include <SDL.h>

#include "platform/machine.h"

namespace korval {

// Pause holds the program, as the PC's Pause key did (platform/pc.h).
// Alt+Enter and F11 switch full screen; they never reach the program.
bool switchesFullScreen(SDL_Keycode key, Uint16 modifiers);

class SdlKeyboard {
public:
    // Hands a key or text event, taken at `now` (steady seconds), to the PC; other events are
    // left to the caller.
    void handle(const SDL_Event& event, double now, MachineEvents& pc);

private:
    enum class Text { unexpected, fromPress, fromSystemRepeat };

    Text expectedText_ = Text::unexpected;
    int textKey_ = 0;  // the scan code of the key whose text is expected
};

}  // namespace korval

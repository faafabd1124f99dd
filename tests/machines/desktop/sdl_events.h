#pragma once
// Key presses as SDL delivers them, pushed into its event queue for the desktop to take.

#include <SDL.h>

#include <cstring>

namespace korval::testing {

// A press with its typed text (nullptr for keys that type none), then the release.
inline void pushKeyPress(SDL_Keycode key, SDL_Scancode scancode, const char* text) {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = key;
    press.key.keysym.scancode = scancode;
    SDL_PushEvent(&press);
    if (text != nullptr) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::strncpy(typed.text.text, text, sizeof(typed.text.text) - 1);
        SDL_PushEvent(&typed);
    }
    SDL_Event release = press;
    release.type = SDL_KEYUP;
    SDL_PushEvent(&release);
}

}  // namespace korval::testing

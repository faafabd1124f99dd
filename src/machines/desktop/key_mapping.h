#pragma once
// SDL's keys as the PC's key strings (platform/pc_keys.h). Keys that type a character come as
// SDL text input, so that the keyboard layout decides what they type.

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

// The key string of a key that does not type text (Escape, Enter, the function, arrow and
// editing keys, the numeric keypad without Num Lock); none for other keys.
std::optional<std::string> keyForKeyDown(SDL_Keycode key, Uint16 modifiers);

// Alt+Enter and F11 switch full screen; they never reach the program.
bool switchesFullScreen(SDL_Keycode key, Uint16 modifiers);

// The printable characters of a text input, one key each; what the PC could not type is left out.
std::vector<std::string> keysForText(std::string_view utf8);

}  // namespace korval

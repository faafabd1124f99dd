#pragma once
// The one table of the PC's keys that type no printable character, by the names each machine
// knows them by: the simulator's scripts, the browser's KeyboardEvent.key values and SDL's key
// names. Printable characters are their own name everywhere.

#include <optional>
#include <string>
#include <string_view>

namespace korval {

// The key string of a printable character (' ' to '~'), none for any other.
std::optional<std::string> printableKey(char character);

// By a script's name ("esc", "up", "f1", "space", or a printable character); case does not matter
// for the names.
std::optional<std::string> keyForScriptName(std::string_view name);

// The script's name of a key that is no printable character ("esc", "up", "space"), if it has one.
std::optional<std::string_view> scriptNameOfKey(const std::string& key);

// By the browser's KeyboardEvent.key value of a key pressed without Ctrl, Alt or Meta; none for a
// key that the page leaves to the browser (Tab, F2 to F10).
std::optional<std::string> keyForBrowserKey(std::string_view browserKey);

// By SDL's name of a key that types no text; the keypad's second labels (Keypad 8 for up, ...)
// only while Num Lock is off, when they type those keys.
std::optional<std::string> keyForDesktopKey(std::string_view sdlName, bool numLockOn);

}  // namespace korval

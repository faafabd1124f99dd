/*
 * Translates SDL input into key strings along two paths: a key press is looked up in fixed tables,
 * and text input is filtered character by character. A press found in no table gives nothing,
 * which leaves its character to the text path.
 */
#include "machines/desktop/key_mapping.h"


#include "platform/pc_keys.h"

namespace korval {

namespace {

constexpr char firstPrintable = ' ';
constexpr char lastPrintable = '~';

struct KeyString {
    SDL_Keycode key;
    std::string string;
};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// F2 to F9 are counted up from f1, which relies on their scan codes being consecutive.
const std::vector<KeyString>& keysAlways() {
    static const std::vector<KeyString> keys = {
        {SDLK_ESCAPE, plainKey(escapeCharacter)},
        {SDLK_RETURN, plainKey(enterCharacter)},
        {SDLK_KP_ENTER, plainKey(enterCharacter)},
        {SDLK_BACKSPACE, plainKey(backspaceCharacter)},
        {SDLK_TAB, plainKey(tabCharacter)},
        {SDLK_F1, extendedKey(scanCode::f1)},
        {SDLK_F2, extendedKey(scanCode::f1 + 1)},
        {SDLK_F3, extendedKey(scanCode::f1 + 2)},
        {SDLK_F4, extendedKey(scanCode::f1 + 3)},
        {SDLK_F5, extendedKey(scanCode::f1 + 4)},
        {SDLK_F6, extendedKey(scanCode::f1 + 5)},
        {SDLK_F7, extendedKey(scanCode::f1 + 6)},
        {SDLK_F8, extendedKey(scanCode::f1 + 7)},
        {SDLK_F9, extendedKey(scanCode::f1 + 8)},
        {SDLK_F10, extendedKey(scanCode::f10)},
        {SDLK_UP, extendedKey(scanCode::up)},
        {SDLK_DOWN, extendedKey(scanCode::down)},
        {SDLK_LEFT, extendedKey(scanCode::left)},
        {SDLK_RIGHT, extendedKey(scanCode::right)},
        {SDLK_HOME, extendedKey(scanCode::home)},
        {SDLK_END, extendedKey(scanCode::end)},
        {SDLK_PAGEUP, extendedKey(scanCode::pageUp)},
        {SDLK_PAGEDOWN, extendedKey(scanCode::pageDown)},
        {SDLK_INSERT, extendedKey(scanCode::insert)},
        {SDLK_DELETE, extendedKey(scanCode::del)},
    };
    return keys;
}

// The keypad's second labels, which it types while Num Lock is off.
const std::vector<KeyString>& keypadWithoutNumLock() {
    static const std::vector<KeyString> keys = {
        {SDLK_KP_8, extendedKey(scanCode::up)},
        {SDLK_KP_2, extendedKey(scanCode::down)},
        {SDLK_KP_4, extendedKey(scanCode::left)},
        {SDLK_KP_6, extendedKey(scanCode::right)},
        {SDLK_KP_7, extendedKey(scanCode::home)},
        {SDLK_KP_1, extendedKey(scanCode::end)},
        {SDLK_KP_9, extendedKey(scanCode::pageUp)},
        {SDLK_KP_3, extendedKey(scanCode::pageDown)},
        {SDLK_KP_0, extendedKey(scanCode::insert)},
        {SDLK_KP_PERIOD, extendedKey(scanCode::del)},
    };
    return keys;
}

std::optional<std::string> lookUp(const std::vector<KeyString>& keys, SDL_Keycode key) {
    for (const auto& entry : keys) {
        if (entry.key == key) return entry.string;
    }
    return std::nullopt;
}

}  // namespace

// The keypad's Enter is in the first table and so works in either Num Lock state. Keypad 8 gives
// the up arrow with Num Lock off and nothing here with it on.
std::optional<std::string> keyForKeyDown(SDL_Keycode key, Uint16 modifiers) {
    if (auto string = lookUp(keysAlways(), key)) return string;
    if ((modifiers & KMOD_NUM) == 0) return lookUp(keypadWithoutNumLock(), key);
    return std::nullopt;
}

// To be asked before keyForKeyDown, which ignores Alt and would turn Alt+Enter into a plain Enter.
bool switchesFullScreen(SDL_Keycode key, Uint16 modifiers) {
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    return key == SDLK_F11 || (enter && (modifiers & KMOD_ALT) != 0);
}

std::vector<std::string> keysForText(std::string_view utf8) {
    std::vector<std::string> keys;
    // Every byte of a multi-byte UTF-8 character is 0x80 or more: negative where char is signed,
    // above '~' where it is not. Both fail the range test, so "aé" yields only the key for a.
    for (const char character : utf8) {
        if (character >= firstPrintable && character <= lastPrintable) keys.push_back(plainKey(character));
    }
    return keys;
}

}  // namespace korval

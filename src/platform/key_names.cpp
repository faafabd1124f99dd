#include "platform/key_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/pc_keys.h"

namespace korval {

namespace {

constexpr char firstPrintable = ' ';
constexpr char lastPrintable = '~';

// A key by its names; a name a machine does not have is empty. A key may have more than one row.
// The page leaves the browser its own keys where the game has no use for them and only beeps:
// Tab and Shift+Tab move between the page's controls, F2 to F10 reload, find and open menus. So
// those have no browser name here.
struct NamedKey {
    std::string key;
    std::string_view scriptName;
    std::string_view browserKey;
    std::string_view desktopKey;
    std::string_view keypadKey;  // the keypad key that types it while Num Lock is off
};

const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> keys = {
        {plainKey(escapeCharacter), "esc", "Escape", "Escape", ""},
        {plainKey(enterCharacter), "enter", "Enter", "Return", ""},
        {plainKey(enterCharacter), "", "", "Keypad Enter", ""},
        {plainKey(' '), "space", "", "", ""},
        {plainKey(backspaceCharacter), "backspace", "Backspace", "Backspace", ""},
        {plainKey(tabCharacter), "tab", "", "Tab", ""},
        {extendedKey(scanCode::f1), "f1", "F1", "F1", ""},
        {extendedKey(scanCode::f1 + 1), "f2", "", "F2", ""},
        {extendedKey(scanCode::f1 + 2), "f3", "", "F3", ""},
        {extendedKey(scanCode::f1 + 3), "f4", "", "F4", ""},
        {extendedKey(scanCode::f1 + 4), "f5", "", "F5", ""},
        {extendedKey(scanCode::f1 + 5), "f6", "", "F6", ""},
        {extendedKey(scanCode::f1 + 6), "f7", "", "F7", ""},
        {extendedKey(scanCode::f1 + 7), "f8", "", "F8", ""},
        {extendedKey(scanCode::f1 + 8), "f9", "", "F9", ""},
        {extendedKey(scanCode::f10), "f10", "", "F10", ""},
        {extendedKey(scanCode::up), "up", "ArrowUp", "Up", "Keypad 8"},
        {extendedKey(scanCode::down), "down", "ArrowDown", "Down", "Keypad 2"},
        {extendedKey(scanCode::left), "left", "ArrowLeft", "Left", "Keypad 4"},
        {extendedKey(scanCode::right), "right", "ArrowRight", "Right", "Keypad 6"},
        {extendedKey(scanCode::home), "home", "Home", "Home", "Keypad 7"},
        {extendedKey(scanCode::end), "end", "End", "End", "Keypad 1"},
        {extendedKey(scanCode::pageUp), "pgup", "PageUp", "PageUp", "Keypad 9"},
        {extendedKey(scanCode::pageDown), "pgdn", "PageDown", "PageDown", "Keypad 3"},
        {extendedKey(scanCode::insert), "ins", "Insert", "Insert", "Keypad 0"},
        {extendedKey(scanCode::del), "del", "Delete", "Delete", "Keypad ."},
    };
    return keys;
}

template <typename Matches>
std::optional<std::string> findKey(Matches matches) {
    const auto& keys = namedKeys();
    const auto found = std::find_if(keys.begin(), keys.end(), matches);
    if (found == keys.end()) return std::nullopt;
    return found->key;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

std::optional<std::string> printableKey(char character) {
    if (character < firstPrintable || character > lastPrintable) return std::nullopt;
    return plainKey(character);
}

std::optional<std::string> keyForScriptName(std::string_view name) {
    // A blank cannot stand alone in a script's line; it is "space".
    if (name.size() == 1 && name[0] != ' ') return printableKey(name[0]);
    const std::string lower = lowerCase(name);
    return findKey([&](const NamedKey& key) { return !key.scriptName.empty() && key.scriptName == lower; });
}

std::optional<std::string_view> scriptNameOfKey(const std::string& key) {
    const auto& keys = namedKeys();
    const auto found = std::find_if(
        keys.begin(), keys.end(), [&](const NamedKey& named) { return named.key == key && !named.scriptName.empty(); });
    if (found == keys.end()) return std::nullopt;
    return found->scriptName;
}

std::optional<std::string> keyForBrowserKey(std::string_view browserKey) {
    if (browserKey.size() == 1) return printableKey(browserKey[0]);
    return findKey([&](const NamedKey& key) { return !key.browserKey.empty() && key.browserKey == browserKey; });
}

std::optional<std::string> keyForDesktopKey(std::string_view sdlName, bool numLockOn) {
    return findKey([&](const NamedKey& key) {
        if (!key.desktopKey.empty() && key.desktopKey == sdlName) return true;
        return !numLockOn && !key.keypadKey.empty() && key.keypadKey == sdlName;
    });
}

}  // namespace korval

/*
 * Translates the browser's key names into the PC's key strings and queues them for the program. A
 * press passes through keyForBrowserKey into the queue and on to the typematic, which then decides
 * when the held key repeats. repeat() puts the repeats that are due into the same queue, so the
 * program reads first presses and repeats alike.
 */
#include "machines/browser/web_keyboard.h"

#include <vector>

#include "platform/pc_keys.h"

namespace korval {

namespace {

constexpr char firstPrintable = ' ';
constexpr char lastPrintable = '~';

struct NamedKey {
    std::string_view browserKey;
    std::string key;
};

// Built on the first call and kept; the views point at string literals, which last as long as the
// program.
const std::vector<NamedKey>& namedKeys() {
    static const std::vector<NamedKey> keys = {
        {"Escape", plainKey(escapeCharacter)},
        {"Enter", plainKey(enterCharacter)},
        {"Backspace", plainKey(backspaceCharacter)},
        {"Tab", plainKey(tabCharacter)},
        {"F1", extendedKey(scanCode::f1)},
        {"F2", extendedKey(scanCode::f1 + 1)},
        {"F3", extendedKey(scanCode::f1 + 2)},
        {"F4", extendedKey(scanCode::f1 + 3)},
        {"F5", extendedKey(scanCode::f1 + 4)},
        {"F6", extendedKey(scanCode::f1 + 5)},
        {"F7", extendedKey(scanCode::f1 + 6)},
        {"F8", extendedKey(scanCode::f1 + 7)},
        {"F9", extendedKey(scanCode::f1 + 8)},
        {"F10", extendedKey(scanCode::f10)},
        {"ArrowUp", extendedKey(scanCode::up)},
        {"ArrowDown", extendedKey(scanCode::down)},
        {"ArrowLeft", extendedKey(scanCode::left)},
        {"ArrowRight", extendedKey(scanCode::right)},
        {"Home", extendedKey(scanCode::home)},
        {"End", extendedKey(scanCode::end)},
        {"PageUp", extendedKey(scanCode::pageUp)},
        {"PageDown", extendedKey(scanCode::pageDown)},
        {"Insert", extendedKey(scanCode::insert)},
        {"Delete", extendedKey(scanCode::del)},
    };
    return keys;
}

// F2 to F10 mean nothing to the game, and the browser's (reload, find, menus) stay at hand.
bool keepsBrowserAction(const std::string& key) {
    if (key.size() != 2 || key[0] != '\0') return false;
    const int code = static_cast<unsigned char>(key[1]);
    // F1 itself is left out, so the browser's own action for it is prevented.
    return code > scanCode::f1 && code <= scanCode::f10;
}

}  // namespace

std::optional<std::string> keyForBrowserKey(std::string_view browserKey) {
    for (const auto& named : namedKeys()) {
        if (named.browserKey == browserKey) return named.key;
    }
    // Names of several bytes that the table lacks, such as "Shift", fall through to none.
    if (browserKey.size() == 1 && browserKey[0] >= firstPrintable && browserKey[0] <= lastPrintable) {
        return plainKey(browserKey[0]);
    }
    return std::nullopt;
}

KeyHandling WebKeyboard::press(std::string_view browserKey, int physicalKey, bool browserRepeat, double now) {
    const auto key = keyForBrowserKey(browserKey);
    if (!key) return KeyHandling::none;
    const KeyHandling handling = keepsBrowserAction(*key) ? KeyHandling::typedKeepingBrowserAction : KeyHandling::typed;
    // The handling is still returned, so the page treats a repeated key like its first press, but
    // nothing is queued: the typematic makes the repeats, and both together would type too many.
    if (browserRepeat) return handling;
    queue_.push(*key);
    // `now` must come from the same clock as the one given to repeat().
    typematic_.press(physicalKey, *key, now);
    return handling;
}

bool WebKeyboard::repeat(double now) {
    const auto repeats = typematic_.repeatsUntil(now);
    // Several repeats may have fallen due since the last call.
    for (const auto& key : repeats) queue_.push(key);
    return !repeats.empty();
}

}  // namespace korval

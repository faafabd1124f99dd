/*
 * Resolves a key name in three steps, where the first match wins: a single printable character
 * stands for itself, then the lower-cased name is sought in a table, then it is tried as a
 * function key. Plain and extended keys are encoded by different calls, and each table entry's
 * flag says which one applies.
 */
#include "machines/sim/sim_keys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/pc_keys.h"

namespace korval {

namespace {

// The range starts after the space, so a lone space gives no key; it has to be asked for as
// "space".
constexpr char firstPrintable = '!';
constexpr char lastPrintable = '~';
constexpr int functionKeyCount = 10;

struct NamedKey {
    std::string_view name;
    bool extended;
    int code;  // the character of a plain key, the scan code of an extended one
};

constexpr std::array<NamedKey, 15> namedKeys{{
    {"esc", false, escapeCharacter},
    {"enter", false, enterCharacter},
    {"space", false, ' '},
    {"backspace", false, backspaceCharacter},
    {"tab", false, tabCharacter},
    {"up", true, scanCode::up},
    {"down", true, scanCode::down},
    {"left", true, scanCode::left},
    {"right", true, scanCode::right},
    {"home", true, scanCode::home},
    {"end", true, scanCode::end},
    {"pgup", true, scanCode::pageUp},
    {"pgdn", true, scanCode::pageDown},
    {"ins", true, scanCode::insert},
    {"del", true, scanCode::del},
}};

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::optional<std::string> functionKeyNamed(std::string_view name) {
    // Whole decimal texts are compared, so "f01" and "f11" match nothing. "f10" gives scanCode::f1
    // + 9, which needs the ten scan codes to be consecutive.
    for (int number = 1; number <= functionKeyCount; ++number) {
        if (name.starts_with('f') && name.substr(1) == std::to_string(number)) return extendedKey(scanCode::f1 + number - 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> keyNamed(std::string_view name) {
    // Tested before lower-casing, so "H" stays a capital.
    if (name.size() == 1 && name[0] >= firstPrintable && name[0] <= lastPrintable) return plainKey(name[0]);
    const std::string lower = lowerCase(name);
    for (const auto& key : namedKeys) {
        if (lower == key.name) return key.extended ? extendedKey(key.code) : plainKey(static_cast<char>(key.code));
    }
    return functionKeyNamed(lower);
}

}  // namespace korval

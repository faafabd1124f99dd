/*
 * Checks that the key names used by scripts, the browser and the desktop lead to the same PC key
 * strings. One table pairs each key with its name in each of the three, and the first test runs
 * every row through the three lookups. The remaining tests cover what a table of matches cannot:
 * names that must give no key, letter case, the limits of the printable range, and the keypad,
 * whose result depends on Num Lock.
 */
#include "platform/key_names.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc_keys.h"

namespace korval {
namespace {

// Each key by the names the simulator's scripts, the browser and SDL give it; "" where a machine
// has no name of its own for it, or keeps the key to itself.
struct Names {
    std::string key;
    const char* script;
    const char* browser;
    const char* desktop;
};

// Function keys count up from 59, so key n has code 58 + n: F1 is 59 and F10 is 68. A new row
// needs a script name, since that column is checked without a test for "".
const std::vector<Names> everyNamedKey = {
    {plainKey(escapeCharacter), "esc", "Escape", "Escape"},
    {plainKey(enterCharacter), "enter", "Enter", "Return"},
    {plainKey(backspaceCharacter), "backspace", "Backspace", "Backspace"},
    {plainKey(tabCharacter), "tab", "", "Tab"},
    {" ", "space", "", ""},
    {extendedKey(59), "f1", "F1", "F1"},
    {extendedKey(60), "f2", "", "F2"},
    {extendedKey(67), "f9", "", "F9"},
    {extendedKey(68), "f10", "", "F10"},
    {extendedKey(72), "up", "ArrowUp", "Up"},
    {extendedKey(80), "down", "ArrowDown", "Down"},
    {extendedKey(75), "left", "ArrowLeft", "Left"},
    {extendedKey(77), "right", "ArrowRight", "Right"},
    {extendedKey(71), "home", "Home", "Home"},
    {extendedKey(79), "end", "End", "End"},
    {extendedKey(73), "pgup", "PageUp", "PageUp"},
    {extendedKey(81), "pgdn", "PageDown", "PageDown"},
    {extendedKey(82), "ins", "Insert", "Insert"},
    {extendedKey(83), "del", "Delete", "Delete"},
};

TEST(KeyNames, EveryMachineNamesTheSameKeys) {
    for (const Names& names : everyNamedKey) {
        EXPECT_EQ(keyForScriptName(names.script), names.key) << names.script;
        // An empty name only skips the check here; that the browser gives no key for Tab or F2,
        // for instance, is asserted in a later test.
        if (*names.browser != '\0') {
            EXPECT_EQ(keyForBrowserKey(names.browser), names.key) << names.browser;
        }
        if (*names.desktop != '\0') {
            EXPECT_EQ(keyForDesktopKey(names.desktop, false), names.key) << names.desktop;
            // Num Lock must make no difference to these keys; only the keypad's names depend on
            // it.
            EXPECT_EQ(keyForDesktopKey(names.desktop, true), names.key) << names.desktop << " with Num Lock";
        }
    }
}

TEST(KeyNames, PrintableCharactersAreTheirOwnName) {
    for (const char* name : {"1", "a", "H", "~", "!"}) {
        EXPECT_EQ(keyForScriptName(name), std::string(name)) << name;
        EXPECT_EQ(keyForBrowserKey(name), std::string(name)) << name;
    }
    EXPECT_EQ(keyForBrowserKey(" "), std::string(" "));
    // The codes just outside the printable range: 0x7f follows '~' and 0x1f comes before the
    // space. 0xe9 lies beyond ASCII and is negative where char is signed.
    EXPECT_EQ(printableKey('\x7f'), std::nullopt);
    EXPECT_EQ(printableKey('\x1f'), std::nullopt);
    EXPECT_EQ(printableKey('\xe9'), std::nullopt);
}

TEST(KeyNames, ScriptNamesInAnyCaseAndNothingElse) {
    EXPECT_EQ(keyForScriptName("ESC"), plainKey(escapeCharacter));
    EXPECT_EQ(keyForScriptName("F2"), extendedKey(60));
    // A space must be written as "space", so " " itself fails. "f0" and "f11" lie just outside f1
    // to f10, and "escape" shows that only the short form "esc" counts.
    for (const std::string bad : {"", " ", "f0", "f11", "fx", "ab", "escape", "\x7f", "\x01", "\xe9"}) {
        EXPECT_FALSE(keyForScriptName(bad).has_value()) << bad;
    }
}

TEST(KeyNames, TheBrowsersOtherKeysAreNoPcKeys) {
    // "\xc3\xa9" is one accented letter in UTF-8 but two bytes, so it is not a single printable
    // character. "ArrowUpLeft" begins with a valid name, so a lookup that matched only the
    // beginning would fail here.
    for (const char* name :
         {"F11", "F12", "Shift", "Control", "Meta", "Dead", "Unidentified", "\xc3\xa9", "ArrowUpLeft"}) {
        EXPECT_FALSE(keyForBrowserKey(name).has_value()) << name;
    }
}

// The game only beeps at these; the browser moves between the page's controls (Tab) or reloads,
// finds and opens its menus (F2 to F10), as a player expects of them.
TEST(KeyNames, TheBrowserKeepsTabAndItsFunctionKeys) {
    for (const char* name : {"Tab", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}) {
        EXPECT_FALSE(keyForBrowserKey(name).has_value()) << name;
    }
    EXPECT_EQ(keyForBrowserKey("F1"), extendedKey(59));
    EXPECT_EQ(keyForScriptName("tab"), plainKey(tabCharacter));
    EXPECT_EQ(keyForDesktopKey("F5", false), extendedKey(63));
}

TEST(KeyNames, TheDesktopKeypadTypesItsSecondLabelsWithoutNumLock) {
    struct Case {
        const char* sdlName;
        std::optional<std::string> withoutNumLock;
    };
    // The codes are those of the separate arrow and editing keys in the table above: Keypad 8
    // gives 72, the same as Up. Keypad 5 has no second label here and gives nothing.
    const Case cases[] = {
        {"Keypad 8", extendedKey(72)}, {"Keypad 2", extendedKey(80)}, {"Keypad 4", extendedKey(75)},
        {"Keypad 6", extendedKey(77)}, {"Keypad 7", extendedKey(71)}, {"Keypad 1", extendedKey(79)},
        {"Keypad 9", extendedKey(73)}, {"Keypad 3", extendedKey(81)}, {"Keypad 0", extendedKey(82)},
        {"Keypad .", extendedKey(83)}, {"Keypad 5", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyForDesktopKey(c.sdlName, false), c.withoutNumLock) << c.sdlName;
        // With Num Lock the keypad types digits, as text.
        EXPECT_EQ(keyForDesktopKey(c.sdlName, true), std::nullopt) << c.sdlName;
    }
    // The keypad's Enter is Enter either way.
    EXPECT_EQ(keyForDesktopKey("Keypad Enter", false), plainKey(enterCharacter));
    EXPECT_EQ(keyForDesktopKey("Keypad Enter", true), plainKey(enterCharacter));
    // Names of character keys give no key here, even though "9" and "A" would be valid names in a
    // script.
    for (const char* typing : {"9", "A", "Space", "F11", "Left Shift"})
        EXPECT_EQ(keyForDesktopKey(typing, false), std::nullopt) << typing;
}

}  // namespace
}  // namespace korval

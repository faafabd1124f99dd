/*
 * Feeds hand-built SDL key and text events to SdlKeyboard and checks which PC keys come out, when
 * they repeat and what is lost. No SDL window or queue takes part: the fixture calls handle
 * directly with a time the test chooses, and handle reports back through MachineEvents, which the
 * fixture implements by passing keys on to a PcKeyboard. The keys wait there until takeAll reads
 * them, and repeats are typed when repeat is called with a later time. For a character key the
 * order is press, text, release.
 */
#include "machines/desktop/sdl_keyboard.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/key_buffer.h"
#include "platform/pc_keyboard.h"
#include "platform/pc_keys.h"

namespace korval {
namespace {

// Key events as SDL delivers them, with the time given by the test, into the PC's keyboard.
class KeyboardEvents : public ::testing::Test, private MachineEvents {
protected:
    // Sends the key-down alone. A key that types a character needs a text call after it, since the
    // character comes in an event of its own. With systemRepeat the event is marked as the
    // system's own repeat of a key still down.
    void press(SDL_Keycode key, SDL_Scancode scancode, double now, bool systemRepeat = false,
               Uint16 modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.repeat = systemRepeat ? 1 : 0;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = modifiers;
        keyboard.handle(event, now, *this);
    }
    void release(SDL_Keycode key, SDL_Scancode scancode, double now) {
        SDL_Event event{};
        event.type = SDL_KEYUP;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        keyboard.handle(event, now, *this);
    }
    void text(const char* typed, double now) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, typed, sizeof(event.text.text) - 1);
        keyboard.handle(event, now, *this);
    }
    void repeat(double now) { pc.typeRepeats(now); }
    // Empties the keyboard, oldest key first; an empty string from take means nothing is left.
    // Each later expectation therefore sees only the keys typed since.
    std::vector<std::string> takeAll() {
        std::vector<std::string> keys;
        for (std::string key = pc.take(); !key.empty(); key = pc.take()) keys.push_back(key);
        return keys;
    }

    SdlKeyboard keyboard;
    PcKeyboard pc;

private:
    void keyPressed(int physicalKey, const std::string& key, double at) override { pc.press(physicalKey, key, at); }
    void keyReleased(int physicalKey, double at) override { pc.release(physicalKey, at); }
    void keyTyped(const std::string& key) override { pc.type(key); }
    void keysLost() override { pc.releaseAll(); }
    void quitRequested() override {}
    void holdRequested() override { ++holds; }

protected:
    int holds = 0;
};

using Keys = std::vector<std::string>;

TEST_F(KeyboardEvents, KeysThatTypeNoTextBecomeThePcKeys) {
    struct Case {
        SDL_Keycode key;
        Uint16 modifiers;
        // The key typed by the key-down alone; nullopt where it types nothing without a text
        // event.
        std::optional<std::string> string;
    };
    const Case cases[] = {
        {SDLK_ESCAPE, KMOD_NONE, std::string{"\x1b"}},
        {SDLK_RETURN, KMOD_NONE, std::string{"\r"}},
        {SDLK_KP_ENTER, KMOD_NUM, std::string{"\r"}},
        {SDLK_BACKSPACE, KMOD_NONE, std::string{"\b"}},
        {SDLK_TAB, KMOD_NONE, std::string{"\t"}},
        {SDLK_F1, KMOD_NONE, extendedKey(59)},
        {SDLK_F2, KMOD_NONE, extendedKey(60)},
        {SDLK_F9, KMOD_NONE, extendedKey(67)},
        {SDLK_F10, KMOD_NONE, extendedKey(68)},
        {SDLK_UP, KMOD_NONE, extendedKey(72)},
        {SDLK_DOWN, KMOD_SHIFT, extendedKey(80)},
        {SDLK_LEFT, KMOD_NUM, extendedKey(75)},
        {SDLK_RIGHT, KMOD_CTRL, extendedKey(77)},
        {SDLK_HOME, KMOD_NONE, extendedKey(71)},
        {SDLK_END, KMOD_NONE, extendedKey(79)},
        {SDLK_PAGEUP, KMOD_NONE, extendedKey(73)},
        {SDLK_PAGEDOWN, KMOD_NONE, extendedKey(81)},
        {SDLK_INSERT, KMOD_NONE, extendedKey(82)},
        {SDLK_DELETE, KMOD_NONE, extendedKey(83)},
        // The keypad without Num Lock: its arrow and editing labels.
        {SDLK_KP_8, KMOD_NONE, extendedKey(72)},
        {SDLK_KP_2, KMOD_NONE, extendedKey(80)},
        {SDLK_KP_4, KMOD_NONE, extendedKey(75)},
        {SDLK_KP_6, KMOD_NONE, extendedKey(77)},
        {SDLK_KP_7, KMOD_NONE, extendedKey(71)},
        {SDLK_KP_1, KMOD_NONE, extendedKey(79)},
        {SDLK_KP_9, KMOD_NONE, extendedKey(73)},
        {SDLK_KP_3, KMOD_NONE, extendedKey(81)},
        {SDLK_KP_0, KMOD_NONE, extendedKey(82)},
        {SDLK_KP_PERIOD, KMOD_NONE, extendedKey(83)},
        // With Num Lock the keypad types digits, as text; so do the letter and digit keys.
        {SDLK_KP_8, KMOD_NUM, std::nullopt},
        {SDLK_KP_PERIOD, KMOD_NUM, std::nullopt},
        {SDLK_9, KMOD_NONE, std::nullopt},
        {SDLK_a, KMOD_SHIFT, std::nullopt},
        {SDLK_F11, KMOD_NONE, std::nullopt},
        {SDLK_LSHIFT, KMOD_NONE, std::nullopt},
    };
    // Press and release share the time 0.0, so no repeat can fall due, and takeAll leaves nothing
    // over for the next case.
    for (const Case& c : cases) {
        press(c.key, SDL_GetScancodeFromKey(c.key), 0.0, false, c.modifiers);
        release(c.key, SDL_GetScancodeFromKey(c.key), 0.0);
        EXPECT_EQ(takeAll(), c.string ? Keys{*c.string} : Keys{}) << SDL_GetKeyName(c.key) << " " << c.modifiers;
    }
}

TEST_F(KeyboardEvents, TextTypesItsPrintableCharacters) {
    text("9", 0.0);
    EXPECT_EQ(takeAll(), Keys{"9"});
    // One text event can carry several characters; each becomes a key of its own, the space
    // included.
    text("a1 ~", 0.0);
    EXPECT_EQ(takeAll(), (Keys{"a", "1", " ", "~"}));
    text("\xc3\xa9", 0.0);  // é: the PC's keyboard service had no code for it here
    EXPECT_EQ(takeAll(), Keys{});
    text("\x7f", 0.0);
    EXPECT_EQ(takeAll(), Keys{});
    // Text from an input method, with no key pressed for it, does not repeat.
    repeat(5.0);
    EXPECT_EQ(takeAll(), Keys{});
}

TEST(SdlKeyboard, AltEnterAndF11SwitchFullScreen) {
    EXPECT_TRUE(switchesFullScreen(SDLK_F11, KMOD_NONE));
    EXPECT_TRUE(switchesFullScreen(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(switchesFullScreen(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_FALSE(switchesFullScreen(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(switchesFullScreen(SDLK_F10, KMOD_LALT));
}

TEST_F(KeyboardEvents, RepeatsAHeldKeyThePcWayAndIgnoresTheSystemsRepeats) {
    press(SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0.0);
    // The system repeats after its own delay; those events type nothing.
    press(SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0.25, true);
    press(SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0.3, true);
    // The first repeat is due 0.5 s after the press, so at 0.45 there is the press alone: the
    // system's two repeats have added nothing, nor do they put off the repeat at 0.5.
    repeat(0.45);
    EXPECT_EQ(takeAll(), Keys{extendedKey(77)});
    repeat(0.5);
    EXPECT_EQ(takeAll(), Keys{extendedKey(77)});
    // The repeat at 0.5 is already taken; the next five follow one period apart, the last of them
    // due exactly now.
    repeat(0.5 + 5 / Typematic::repeatsPerSecond);
    EXPECT_EQ(takeAll().size(), 5u);
    release(SDLK_RIGHT, SDL_SCANCODE_RIGHT, 1.0);
    repeat(3.0);
    EXPECT_EQ(takeAll(), Keys{});
}

TEST_F(KeyboardEvents, ACharacterKeyRepeatsWhatItTyped) {
    press(SDLK_a, SDL_SCANCODE_A, 0.0, false, KMOD_SHIFT);
    text("A", 0.0);
    press(SDLK_a, SDL_SCANCODE_A, 0.3, true, KMOD_SHIFT);
    text("A", 0.3);  // the system's repeat, ignored
    repeat(0.5);
    // One A from the text at 0.0 and one repeat at 0.5. Had the text at 0.3 been taken, there
    // would be three.
    EXPECT_EQ(takeAll(), (Keys{"A", "A"}));
    release(SDLK_a, SDL_SCANCODE_A, 0.55);
    repeat(2.0);
    EXPECT_EQ(takeAll(), Keys{});
}

TEST_F(KeyboardEvents, KeepsFifteenKeysAndDropsTheRest) {
    // Twenty keys within 0.19 s, each released at once, so none repeats and only the room in the
    // buffer counts.
    for (int i = 0; i < 20; ++i) {
        const char digit[] = {static_cast<char>('0' + i % 10), '\0'};
        // Digit 0 goes with SDL_SCANCODE_1 and so on to digit 9 with SDL_SCANCODE_0: each digit
        // has its own scancode, and its release names the same one.
        press(SDLK_0 + i % 10, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i % 10), i * 0.01);
        text(digit, i * 0.01);
        release(SDLK_0 + i % 10, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i % 10), i * 0.01);
    }
    const Keys keys = takeAll();
    ASSERT_EQ(keys.size(), KeyBuffer::capacity);
    EXPECT_EQ(keys.front(), "0");
    // The fifteenth key has i = 14, and 14 % 10 is 4. Keys that find the buffer full are lost; the
    // older ones stay.
    EXPECT_EQ(keys.back(), "4");
}

// Pause asks the PC for a hold, once however long it is held, and types nothing; the key after it
// types as ever.
TEST_F(KeyboardEvents, PauseAsksForAHoldAndTypesNothing) {
    press(SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0.0);
    press(SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0.5, true);
    release(SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0.6);
    repeat(2.0);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(takeAll(), Keys{});
    // The fixture only counts the hold, so this key is typed. Under the Pc the next key would end
    // the hold and be lost.
    press(SDLK_a, SDL_SCANCODE_A, 2.0);
    text("a", 2.0);
    EXPECT_EQ(takeAll(), Keys{"a"});
}

TEST_F(KeyboardEvents, FullScreenSwitchTypesNothing) {
    press(SDLK_RETURN, SDL_SCANCODE_RETURN, 0.0, false, KMOD_LALT);
    press(SDLK_F11, SDL_SCANCODE_F11, 0.1);
    // Neither key was released, so one taken for a held key would have repeated many times by now.
    repeat(2.0);
    EXPECT_EQ(takeAll(), Keys{});
}

}  // namespace
}  // namespace korval

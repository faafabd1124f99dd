#include "machines/desktop/sdl_keyboard.h"

#include "machines/desktop/key_mapping.h"

namespace korval {

bool SdlKeyboard::handle(const SDL_Event& event, double now) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            const SDL_Keysym& pressed = event.key.keysym;
            if (switchesFullScreen(pressed.sym, pressed.mod)) return false;
            if (event.key.repeat != 0) {
                expectedText_ = Text::fromSystemRepeat;
                return false;
            }
            const auto key = keyForKeyDown(pressed.sym, pressed.mod);
            if (!key) {
                // A key that types a character: its text event follows.
                expectedText_ = Text::fromPress;
                textKey_ = pressed.scancode;
                return false;
            }
            expectedText_ = Text::unexpected;
            type(*key);
            typematic_.press(pressed.scancode, *key, now);
            return true;
        }
        case SDL_KEYUP:
            typematic_.release(event.key.keysym.scancode);
            return false;
        case SDL_TEXTINPUT: {
            const Text origin = expectedText_;
            expectedText_ = Text::unexpected;
            if (origin == Text::fromSystemRepeat) return false;
            const auto keys = keysForText(event.text.text);
            for (const auto& key : keys) type(key);
            // One key pressed typed one character: that character repeats while the key is held.
            if (origin == Text::fromPress && keys.size() == 1) typematic_.press(textKey_, keys.front(), now);
            return !keys.empty();
        }
        default:
            return false;
    }
}

bool SdlKeyboard::repeat(double now) {
    const auto repeats = typematic_.repeatsUntil(now);
    for (const auto& key : repeats) type(key);
    return !repeats.empty();
}

}  // namespace korval

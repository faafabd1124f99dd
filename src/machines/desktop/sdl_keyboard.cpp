#include "machines/desktop/sdl_keyboard.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key_names.h"

namespace korval {

bool switchesFullScreen(SDL_Keycode key, Uint16 modifiers) {
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    return key == SDLK_F11 || (enter && (modifiers & KMOD_ALT) != 0);
}

void SdlKeyboard::handle(const SDL_Event& event, double now, MachineEvents& pc) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            const SDL_Keysym& pressed = event.key.keysym;
            if (switchesFullScreen(pressed.sym, pressed.mod)) return;
            if (pressed.sym == SDLK_PAUSE) {
                // The PC holds the program; the key itself types nothing.
                if (event.key.repeat == 0) pc.holdRequested();
                expectedText_ = Text::unexpected;
                return;
            }
            if (event.key.repeat != 0) {
                expectedText_ = Text::fromSystemRepeat;
                return;
            }
            const auto key = keyForDesktopKey(SDL_GetKeyName(pressed.sym), (pressed.mod & KMOD_NUM) != 0);
            if (!key) {
                // A key that types a character: its text event follows.
                expectedText_ = Text::fromPress;
                textKey_ = pressed.scancode;
                return;
            }
            expectedText_ = Text::unexpected;
            pc.keyPressed(pressed.scancode, *key, now);
            return;
        }
        case SDL_KEYUP:
            pc.keyReleased(event.key.keysym.scancode, now);
            return;
        case SDL_TEXTINPUT: {
            const Text origin = expectedText_;
            expectedText_ = Text::unexpected;
            if (origin == Text::fromSystemRepeat) return;
            std::vector<std::string> keys;
            for (const char character : std::string_view(event.text.text)) {
                if (auto key = printableKey(character)) keys.push_back(std::move(*key));
            }
            // One key pressed typed one character: that character repeats while the key is held.
            // Text from an input method types its characters with no key held.
            if (origin == Text::fromPress && keys.size() == 1) {
                pc.keyPressed(textKey_, keys.front(), now);
                return;
            }
            for (const auto& key : keys) pc.keyTyped(key);
            return;
        }
        default:
            return;
    }
}

}  // namespace korval

#pragma once
// A pad without a device: SDL's virtual joystick, laid out as SDL's game controllers are (its
// buttons and axes numbered as SDL_GameControllerButton and SDL_GameControllerAxis), and the
// window's focus as SDL's window events tell it.

#include <SDL.h>

namespace korval::testing {

class VirtualPad {
public:
    VirtualPad() {
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                     SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
        joystick_ = SDL_JoystickOpen(device);
        id_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad() {
        unplug();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool plugged() const { return joystick_ != nullptr; }
    // The pad's changes become SDL's events when the desktop next looks at its pads.
    void press(SDL_GameControllerButton button) { SDL_JoystickSetVirtualButton(joystick_, button, SDL_PRESSED); }
    void release(SDL_GameControllerButton button) { SDL_JoystickSetVirtualButton(joystick_, button, SDL_RELEASED); }
    void move(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    // A press and its release, both in SDL's queue at once, as a quick player's would be by the
    // time the program next looks.
    void tap(SDL_GameControllerButton button) {
        press(button);
        SDL_JoystickUpdate();
        release(button);
        SDL_JoystickUpdate();
    }

    void unplug() {
        if (joystick_ == nullptr) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (SDL_JoystickGetDeviceInstanceID(device) == id_) SDL_JoystickDetachVirtual(device);
        }
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

inline void pushWindowFocus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

}  // namespace korval::testing

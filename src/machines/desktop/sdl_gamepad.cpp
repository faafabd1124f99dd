#include "machines/desktop/sdl_gamepad.h"

#include <algorithm>

namespace korval {

namespace {

constexpr double axisFullScale = SDL_JOYSTICK_AXIS_MAX;

double stickAxis(Sint16 value) { return std::clamp(value / axisFullScale, -1.0, 1.0); }

}  // namespace

SdlGamepads::SdlGamepads() {
    // SDL's own rule, said here because the desktop keeps it: a pad's events wait for a window
    // that has the keyboard.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
    // Buttons by their place, as the table has them: a pad whose labels are the other way round
    // (A on the right) still types 1 with its bottom button.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // The desktop looks at the pads itself (look()).
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // Pads already plugged in come as events, as those plugged in later do.
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGamepads::~SdlGamepads() {
    for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::look() {
    if (!started_) return false;
    SDL_GameControllerUpdate();
    // SDL ends each of its own looks at its events with a mark, at which SDL_PollEvent stops: the
    // pads' events, read after the mark, would wait behind it for the next look.
    SDL_FlushEvent(SDL_POLLSENTINEL);
    return SDL_HasEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE) == SDL_TRUE;
}

void SdlGamepads::handle(const SDL_Event& event, double now, MachineEvents& pc) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which, now, pc);
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            Pad* pad = find(event.cbutton.which);
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(event.cbutton.button));
            const auto button = padButtonForDesktopButton(name != nullptr ? name : "");
            if (pad == nullptr || !button || !inFront_) return;
            pad->keys.setButton(*button, event.cbutton.state == SDL_PRESSED, now, pc);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(event.caxis.which);
            if (pad == nullptr) return;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                pad->stickX = stickAxis(event.caxis.value);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                pad->stickY = stickAxis(event.caxis.value);
            } else {
                return;
            }
            if (inFront_) pad->keys.setStick(pad->stickX, pad->stickY, now, pc);
            return;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) inFront_ = true;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                inFront_ = false;
                for (Pad& pad : pads_) pad.keys.letGo(now, pc);
            }
            return;
        default:
            return;
    }
}

void SdlGamepads::open(int deviceIndex) {
    if (find(SDL_JoystickGetDeviceInstanceID(deviceIndex)) != nullptr) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    const int number = freeNumber();
    pads_.push_back(Pad{id, controller, number, PadKeys(number)});
}

void SdlGamepads::close(SDL_JoystickID id, double now, MachineEvents& pc) {
    Pad* pad = find(id);
    if (pad == nullptr) return;
    pad->keys.letGo(now, pc);
    SDL_GameControllerClose(pad->controller);
    pads_.erase(pads_.begin() + (pad - pads_.data()));
}

SdlGamepads::Pad* SdlGamepads::find(SDL_JoystickID id) {
    const auto found = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& pad) { return pad.id == id; });
    return found == pads_.end() ? nullptr : &*found;
}

int SdlGamepads::freeNumber() const {
    int number = 0;
    while (std::any_of(pads_.begin(), pads_.end(), [number](const Pad& pad) { return pad.number == number; })) ++number;
    return number;
}

}  // namespace korval

#pragma once
// A gamepad as keys of the PC's keyboard, for the machines that have pads: the one table of the
// pad's buttons and the reading of its left stick. Buttons go by their place on the standard
// layout (A at the bottom, B on the right, X on the left, Y at the top), as SDL's game controller
// API and the browser's Gamepad API in its standard mapping both name them, so that every make of
// pad types the same keys. Each button and each direction of the stick is a key of its own to the
// PC: held, it repeats as a held key does.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace korval {

// The buttons that type a key. The d-pad's four are also the directions of the left stick.
enum class PadButton { a, b, x, y, back, start, up, down, left, right };

// What a button types on the PC.
std::string keyForPadButton(PadButton button);

// By the button's number in the Gamepad API's standard mapping (0 A, 1 B, 2 X, 3 Y, 8 Back or
// Select, 9 Start, 12 to 15 the d-pad); none for a button that types nothing.
std::optional<PadButton> padButtonForStandardButton(int number);

// By SDL's name of a game controller button ("a", "back", "dpup", ...); none for a button that
// types nothing.
std::optional<PadButton> padButtonForDesktopButton(std::string_view sdlName);

// The direction the left stick presses, given the one it pressed before (none: the stick was at
// rest) and where it stands now: x from -1 (left) to 1 (right), y from -1 (up) to 1 (down). Past a
// dead zone the axis further out wins; a direction, once pressed, holds until the stick comes
// well back or the other axis is clearly further out, so that a stick resting at the edge of the
// dead zone or on a diagonal does not flicker.
std::optional<PadButton> stickDirection(std::optional<PadButton> pressed, double x, double y);

// One pad's buttons and stick as key presses and releases. A machine tells it what it reads,
// whether event by event (a button's change, a move of the stick) or the whole pad once a frame:
// only the changes reach the PC.
class PadKeys {
public:
    // The physical keys of the pads lie beyond any keyboard's, each pad's apart from the others.
    static constexpr int firstPhysicalKey = 0x10000;

    // `pad` is a small number unique among the pads plugged in at the same time (0, 1, ...).
    explicit PadKeys(int pad) : pad_(pad) {}

    void setButton(PadButton button, bool down, double at, MachineEvents& events);
    // The left stick's axes, as for stickDirection.
    void setStick(double x, double y, double at, MachineEvents& events);
    // The pad was pulled out, or the machine lost the keyboard: nothing of it is held any more.
    void letGo(double at, MachineEvents& events);

    // The physical key that a button, or a direction of the stick, presses.
    int buttonKey(PadButton button) const;
    int stickKey(PadButton direction) const;

private:
    static constexpr int buttonCount = static_cast<int>(PadButton::right) + 1;

    int firstKey() const;

    int pad_;
    std::array<bool, buttonCount> held_{};
    std::optional<PadButton> stick_;
};

}  // namespace korval

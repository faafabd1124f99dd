#pragma once
// A gamepad as keys of the PC's keyboard, for the machines that have pads: the one table of the
// pad's buttons and the reading of its left stick. Buttons go by their place on the standard
// layout (A at the bottom, B on the right, X on the left, Y at the top), as SDL's game controller
// API and the browser's Gamepad API in its standard mapping both name them, so that every make of
// pad types the same keys. Each button and each direction of the stick is a key of its own to the
// PC: held, it repeats as a held key does.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace korval {

// The buttons that type a key. The d-pad's four are also the directions of the left stick.
enum class PadButton { a, b, x, y, back, start, up, down, left, right };

// Every button of the table, in its order.
std::vector<PadButton> padButtons();

// What a button types on the PC.
std::string keyForPadButton(PadButton button);

// By the button's number in the Gamepad API's standard mapping (0 A, 1 B, 2 X, 3 Y, 8 Back or
// Select, 9 Start, 12 to 15 the d-pad); none for a button that types nothing.
std::optional<PadButton> padButtonForStandardButton(int number);

// By SDL's name of a game controller button ("a", "back", "dpup", ...); none for a button that
// types nothing.
std::optional<PadButton> padButtonForDesktopButton(std::string_view sdlName);

// A line of a help on the pad: the buttons that type one key ("B (right), Back") and that key's
// name ("Esc"); the d-pad and the stick share the line of the arrow keys. In the table's order.
struct PadHelpLine {
    std::string buttons;
    std::string key;
};
std::vector<PadHelpLine> padHelp();

// The direction the left stick presses, given the one it pressed before (none: the stick was at
// rest) and where it stands now: x from -1 (left) to 1 (right), y from -1 (up) to 1 (down); an
// axis that is no number (NaN) stands at rest. Past a dead zone the axis further out wins; a
// direction, once pressed, holds until the stick comes well back or the other axis is clearly
// further out, so that a stick resting at the edge of the dead zone or on a diagonal does not
// flicker.
std::optional<PadButton> stickDirection(std::optional<PadButton> pressed, double x, double y);

// One pad's buttons and stick as key presses and releases. A machine tells it what it reads,
// whether event by event (a button's change, a move of the stick) or the whole pad once a frame:
// only the changes reach the PC.
class PadKeys {
public:
    // The physical keys of the pads lie beyond any keyboard's, each pad's apart from the others,
    // for as many pads as there is room for.
    static constexpr int firstPhysicalKey = 0x10000;
    static constexpr int mostPads = 16;

    // The keys of pad `number`, a small number unique among the pads plugged in at the same time
    // (0, 1, ...): none for a number below 0 or from mostPads on.
    static std::optional<PadKeys> forPad(int number);

    void setButton(PadButton button, bool down, double at, MachineEvents& events);
    // The left stick's axes, as for stickDirection.
    void setStick(double x, double y, double at, MachineEvents& events);
    // The pad was pulled out, or the machine lost the keyboard: nothing of it is held any more.
    void letGo(double at, MachineEvents& events);

    // The physical key that a button, or a direction of the stick, presses.
    int buttonKey(PadButton button) const;
    int stickKey(PadButton direction) const;

private:
    explicit PadKeys(int pad) : pad_(pad) {}

    int firstKey() const;
    bool holds(PadButton button) const;

    int pad_;
    std::uint32_t held_ = 0;  // a bit for each button, by its place in the table
    std::optional<PadButton> stick_;
};

// The pads of a machine that reads each whole once a frame, as the browser's Gamepad API gives
// them: by its index, its buttons by their numbers in the standard mapping, and the time its
// state last changed. Whatever the pad reports, an index that is no pad's or an axis that is no
// number, only that is left out.
class StandardPads {
public:
    // Begins a look at the pad of index `index` (Gamepad.index) at `now` (steady seconds), whose
    // state last changed at `changedAt` (Gamepad.timestamp, in seconds of the same clock): the
    // presses and releases its buttons and stick then give are stamped with that time, as a key's
    // are with the moment it went down. False, and its buttons and stick are not read, for an
    // index that is not a whole number from 0 to PadKeys::mostPads - 1.
    bool look(double index, double changedAt, double now);
    // The state of a button and of the left stick, as this look of the pad found them.
    void setButton(double index, int number, bool pressed, MachineEvents& events);
    void setStick(double index, double x, double y, MachineEvents& events);
    // The pad was pulled out, or the machine lost the keyboard, at `now`: its keys go up then.
    void gone(double index, double now, MachineEvents& events);
    void letGo(double now, MachineEvents& events);

private:
    struct Pad {
        PadKeys keys;
        double lookedAt;  // the last look, when the pad's state was read
        double changedAt;  // the time of this look's changes
    };

    Pad* find(double index);

    std::map<int, Pad> pads_;
};

}  // namespace korval

#include "platform/gamepad.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/key_names.h"

namespace korval {

namespace {

// A button by what it types, its label as a help tells it, and the names each machine knows it
// by. Its place in the table is its place among the pad's keys.
struct NamedButton {
    PadButton button;
    std::string_view key;  // a script's name of the key it types
    std::string_view label;
    int standardButton;  // in the Gamepad API's standard mapping
    std::string_view desktopButton;  // SDL's name
};

constexpr std::array namedButtons = {
    NamedButton{PadButton::a, "1", "A (bottom)", 0, "a"},
    NamedButton{PadButton::b, "esc", "B (right)", 1, "b"},
    NamedButton{PadButton::x, "2", "X (left)", 2, "x"},
    NamedButton{PadButton::y, "f1", "Y (top)", 3, "y"},
    NamedButton{PadButton::back, "esc", "Back", 8, "back"},
    NamedButton{PadButton::start, "9", "Start", 9, "start"},
    NamedButton{PadButton::up, "up", "D-pad", 12, "dpup"},
    NamedButton{PadButton::down, "down", "D-pad", 13, "dpdown"},
    NamedButton{PadButton::left, "left", "D-pad", 14, "dpleft"},
    NamedButton{PadButton::right, "right", "D-pad", 15, "dpright"},
};
constexpr int buttonCount = static_cast<int>(namedButtons.size());

// A help gives the d-pad and the stick one line, of the arrow keys.
constexpr std::string_view andTheStick = ", left stick";
constexpr std::string_view directionsKey = "the arrow keys";

template <typename Matches>
std::optional<PadButton> findButton(Matches matches) {
    const auto found = std::find_if(namedButtons.begin(), namedButtons.end(), matches);
    if (found == namedButtons.end()) return std::nullopt;
    return found->button;
}

const NamedButton& named(PadButton button) {
    return *std::find_if(namedButtons.begin(), namedButtons.end(),
                         [&](const NamedButton& row) { return row.button == button; });
}

int place(PadButton button) { return static_cast<int>(&named(button) - namedButtons.data()); }

constexpr std::array<PadButton, 4> stickDirections{PadButton::up, PadButton::down, PadButton::left, PadButton::right};

bool isDirection(PadButton button) {
    return std::find(stickDirections.begin(), stickDirections.end(), button) != stickDirections.end();
}

// A key's name as a help gives it: "Esc", "F1", "1".
std::string helpName(std::string_view scriptName) {
    std::string name(scriptName);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// The stick presses a direction once it is this far out along it, and lets it go once it is back
// within the second distance; the other axis takes over once it is the third times further out
// (about 56 degrees from the held direction, where 45 would be the diagonal).
constexpr double pressedBeyond = 0.5;
constexpr double releasedWithin = 0.3;
constexpr double takeOverRatio = 1.5;

// How far out the stick stands along one axis, and towards which end of it; an axis that is no
// number is at rest.
struct AxisReading {
    PadButton direction;
    double distance;
};

AxisReading axisReading(double value, PadButton towardsLess, PadButton towardsMore) {
    if (std::isnan(value)) return {towardsMore, 0};
    return value < 0 ? AxisReading{towardsLess, -value} : AxisReading{towardsMore, value};
}

bool isAcross(PadButton direction) { return direction == PadButton::left || direction == PadButton::right; }

// The pad of a Gamepad.index, none for one that names no pad.
std::optional<int> padNumber(double index) {
    if (!(index >= 0 && index < PadKeys::mostPads) || index != std::floor(index)) return std::nullopt;
    return static_cast<int>(index);
}

}  // namespace

std::vector<PadButton> padButtons() {
    std::vector<PadButton> buttons;
    for (const NamedButton& row : namedButtons) buttons.push_back(row.button);
    return buttons;
}

std::string keyForPadButton(PadButton button) { return *keyForScriptName(named(button).key); }

std::optional<PadButton> padButtonForStandardButton(int number) {
    return findButton([&](const NamedButton& row) { return row.standardButton == number; });
}

std::optional<PadButton> padButtonForDesktopButton(std::string_view sdlName) {
    return findButton([&](const NamedButton& row) { return row.desktopButton == sdlName; });
}

std::vector<PadHelpLine> padHelp() {
    std::vector<PadHelpLine> lines;
    std::vector<std::string_view> keys;  // each line's key, by its script name
    for (const NamedButton& row : namedButtons) {
        const bool direction = isDirection(row.button);
        const std::string_view key = direction ? directionsKey : row.key;
        const auto found = std::find(keys.begin(), keys.end(), key);
        if (found == keys.end()) {
            keys.push_back(key);
            lines.push_back({std::string(row.label) + std::string(direction ? andTheStick : ""),
                             direction ? std::string(directionsKey) : helpName(row.key)});
        } else if (!direction) {
            lines[static_cast<std::size_t>(found - keys.begin())].buttons += ", " + std::string(row.label);
        }
    }
    return lines;
}

std::optional<PadButton> stickDirection(std::optional<PadButton> pressed, double x, double y) {
    const AxisReading across = axisReading(x, PadButton::left, PadButton::right);
    const AxisReading upDown = axisReading(y, PadButton::up, PadButton::down);
    if (pressed) {
        const AxisReading own = isAcross(*pressed) ? across : upDown;
        const AxisReading other = isAcross(*pressed) ? upDown : across;
        const double along = own.direction == *pressed ? own.distance : -own.distance;
        if (along > releasedWithin) {
            const bool takesOver = other.distance >= pressedBeyond && other.distance > along * takeOverRatio;
            return takesOver ? other.direction : *pressed;
        }
    }
    // On the very diagonal the stick goes across.
    const AxisReading further = upDown.distance > across.distance ? upDown : across;
    if (further.distance >= pressedBeyond) return further.direction;
    return std::nullopt;
}

std::optional<PadKeys> PadKeys::forPad(int number) {
    static_assert(buttonCount <= std::numeric_limits<decltype(held_)>::digits, "a bit for each button of the table");
    if (number < 0 || number >= mostPads) return std::nullopt;
    return PadKeys(number);
}

bool PadKeys::holds(PadButton button) const { return (held_ >> place(button) & 1U) != 0; }

void PadKeys::setButton(PadButton button, bool down, double at, MachineEvents& events) {
    if (holds(button) == down) return;
    held_ ^= 1U << place(button);
    if (down) {
        events.keyPressed(buttonKey(button), keyForPadButton(button), at);
    } else {
        events.keyReleased(buttonKey(button), at);
    }
}

void PadKeys::setStick(double x, double y, double at, MachineEvents& events) {
    const std::optional<PadButton> direction = stickDirection(stick_, x, y);
    if (direction == stick_) return;
    if (stick_) events.keyReleased(stickKey(*stick_), at);
    stick_ = direction;
    if (direction) events.keyPressed(stickKey(*direction), keyForPadButton(*direction), at);
}

void PadKeys::letGo(double at, MachineEvents& events) {
    for (const NamedButton& row : namedButtons) {
        if (holds(row.button)) events.keyReleased(buttonKey(row.button), at);
    }
    held_ = 0;
    if (stick_) events.keyReleased(stickKey(*stick_), at);
    stick_.reset();
}

// Each pad has a key for each button, then one for each direction of its stick.
int PadKeys::firstKey() const {
    return firstPhysicalKey + pad_ * (buttonCount + static_cast<int>(stickDirections.size()));
}

int PadKeys::buttonKey(PadButton button) const { return firstKey() + place(button); }

int PadKeys::stickKey(PadButton direction) const {
    const auto found = std::find(stickDirections.begin(), stickDirections.end(), direction);
    return firstKey() + buttonCount + static_cast<int>(found - stickDirections.begin());
}

bool StandardPads::look(double index, double changedAt, double now) {
    const std::optional<int> number = padNumber(index);
    if (!number) return false;
    const auto found = pads_.find(*number);
    if (found == pads_.end()) {
        // What a pad holds at its first look was pressed then, as far as the PC knows.
        pads_.emplace(*number, Pad{*PadKeys::forPad(*number), now, now});
        return true;
    }
    // A change this look sees came after the last look, which did not see it, and by now; a time
    // that says otherwise (or none at all) gives way to the bounds.
    Pad& pad = found->second;
    pad.changedAt = std::isnan(changedAt) ? now : std::clamp(changedAt, std::min(pad.lookedAt, now), now);
    pad.lookedAt = now;
    return true;
}

void StandardPads::setButton(double index, int number, bool pressed, MachineEvents& events) {
    Pad* pad = find(index);
    const auto button = padButtonForStandardButton(number);
    if (pad != nullptr && button) pad->keys.setButton(*button, pressed, pad->changedAt, events);
}

void StandardPads::setStick(double index, double x, double y, MachineEvents& events) {
    Pad* pad = find(index);
    if (pad != nullptr) pad->keys.setStick(x, y, pad->changedAt, events);
}

void StandardPads::gone(double index, double now, MachineEvents& events) {
    const std::optional<int> number = padNumber(index);
    if (!number) return;
    const auto found = pads_.find(*number);
    if (found == pads_.end()) return;
    found->second.keys.letGo(now, events);
    pads_.erase(found);
}

// The next look at each pad is as its first: what it holds then was pressed then, as far as the
// PC knows, and not while the machine had lost the keyboard.
void StandardPads::letGo(double now, MachineEvents& events) {
    for (auto& pad : pads_) pad.second.keys.letGo(now, events);
    pads_.clear();
}

StandardPads::Pad* StandardPads::find(double index) {
    const std::optional<int> number = padNumber(index);
    if (!number) return nullptr;
    const auto found = pads_.find(*number);
    return found == pads_.end() ? nullptr : &found->second;
}

}  // namespace korval

#include "platform/gamepad.h"

#include <algorithm>
#include <vector>

#include "platform/pc_keys.h"

namespace korval {

namespace {

// A button by what it types and by the names each machine knows it by.
struct NamedButton {
    PadButton button;
    std::string key;
    int standardButton;  // in the Gamepad API's standard mapping
    std::string_view desktopButton;  // SDL's name
};

const std::vector<NamedButton>& namedButtons() {
    static const std::vector<NamedButton> buttons = {
        {PadButton::a, plainKey('1'), 0, "a"},
        {PadButton::b, plainKey(escapeCharacter), 1, "b"},
        {PadButton::x, plainKey('2'), 2, "x"},
        {PadButton::y, extendedKey(scanCode::f1), 3, "y"},
        {PadButton::back, plainKey(escapeCharacter), 8, "back"},
        {PadButton::start, plainKey('9'), 9, "start"},
        {PadButton::up, extendedKey(scanCode::up), 12, "dpup"},
        {PadButton::down, extendedKey(scanCode::down), 13, "dpdown"},
        {PadButton::left, extendedKey(scanCode::left), 14, "dpleft"},
        {PadButton::right, extendedKey(scanCode::right), 15, "dpright"},
    };
    return buttons;
}

template <typename Matches>
std::optional<PadButton> findButton(Matches matches) {
    const auto& buttons = namedButtons();
    const auto found = std::find_if(buttons.begin(), buttons.end(), matches);
    if (found == buttons.end()) return std::nullopt;
    return found->button;
}

// The stick presses a direction once it is this far out along it, and lets it go once it is back
// within the second distance; the other axis takes over once it is the third times further out
// (about 56 degrees from the held direction, where 45 would be the diagonal).
constexpr double pressedBeyond = 0.5;
constexpr double releasedWithin = 0.3;
constexpr double takeOverRatio = 1.5;

// How far out the stick stands along one axis, and towards which end of it.
struct AxisReading {
    PadButton direction;
    double distance;
};

AxisReading acrossReading(double x) {
    return x < 0 ? AxisReading{PadButton::left, -x} : AxisReading{PadButton::right, x};
}
AxisReading upDownReading(double y) { return y < 0 ? AxisReading{PadButton::up, -y} : AxisReading{PadButton::down, y}; }

bool isAcross(PadButton direction) { return direction == PadButton::left || direction == PadButton::right; }

constexpr int index(PadButton button) { return static_cast<int>(button); }

}  // namespace

std::string keyForPadButton(PadButton button) {
    const auto& buttons = namedButtons();
    return std::find_if(buttons.begin(), buttons.end(),
                        [&](const NamedButton& named) { return named.button == button; })
        ->key;
}

std::optional<PadButton> padButtonForStandardButton(int number) {
    return findButton([&](const NamedButton& named) { return named.standardButton == number; });
}

std::optional<PadButton> padButtonForDesktopButton(std::string_view sdlName) {
    return findButton([&](const NamedButton& named) { return named.desktopButton == sdlName; });
}

std::optional<PadButton> stickDirection(std::optional<PadButton> pressed, double x, double y) {
    const AxisReading across = acrossReading(x);
    const AxisReading upDown = upDownReading(y);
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

void PadKeys::setButton(PadButton button, bool down, double at, MachineEvents& events) {
    bool& held = held_[index(button)];
    if (held == down) return;
    held = down;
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
    for (const NamedButton& named : namedButtons()) {
        if (held_[index(named.button)]) events.keyReleased(buttonKey(named.button), at);
    }
    held_.fill(false);
    if (stick_) events.keyReleased(stickKey(*stick_), at);
    stick_.reset();
}

// Each pad has a key for each button, then one for each direction of its stick.
int PadKeys::firstKey() const {
    constexpr int stickDirections = 4;
    return firstPhysicalKey + pad_ * (buttonCount + stickDirections);
}

int PadKeys::buttonKey(PadButton button) const { return firstKey() + index(button); }

int PadKeys::stickKey(PadButton direction) const {
    return firstKey() + buttonCount + index(direction) - index(PadButton::up);
}

}  // namespace korval

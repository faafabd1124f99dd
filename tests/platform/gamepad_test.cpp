#include "platform/gamepad.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pc_keyboard.h"
#include "platform/pc_keys.h"

namespace korval {
namespace {

using Direction = std::optional<PadButton>;
constexpr Direction atRest = std::nullopt;

// Each button of the standard layout by what it types and the names the machines give it.
struct Button {
    PadButton button;
    std::string key;
    int standard;
    const char* desktop;
};

const std::vector<Button> everyButton = {
    {PadButton::a, "1", 0, "a"},
    {PadButton::b, "\x1b", 1, "b"},
    {PadButton::x, "2", 2, "x"},
    {PadButton::y, extendedKey(59), 3, "y"},
    {PadButton::back, "\x1b", 8, "back"},
    {PadButton::start, "9", 9, "start"},
    {PadButton::up, extendedKey(72), 12, "dpup"},
    {PadButton::down, extendedKey(80), 13, "dpdown"},
    {PadButton::left, extendedKey(75), 14, "dpleft"},
    {PadButton::right, extendedKey(77), 15, "dpright"},
};

TEST(Gamepad, EveryMachineNamesTheSameButtonsTypingTheGamesKeys) {
    for (const Button& button : everyButton) {
        EXPECT_EQ(keyForPadButton(button.button), button.key) << button.desktop;
        EXPECT_EQ(padButtonForStandardButton(button.standard), button.button) << button.standard;
        EXPECT_EQ(padButtonForDesktopButton(button.desktop), button.button) << button.desktop;
    }
}

TEST(Gamepad, ShouldersTriggersSticksAndTheGuideTypeNothing) {
    // The standard mapping's shoulders and triggers (4 to 7), stick presses (10, 11) and the
    // middle button (16).
    for (const int standard : {-1, 4, 5, 6, 7, 10, 11, 16, 17}) {
        EXPECT_EQ(padButtonForStandardButton(standard), std::nullopt) << standard;
    }
    for (const char* desktop : {"guide", "leftstick", "rightstick", "leftshoulder", "rightshoulder", "misc1", "paddle1",
                                "touchpad", "", "A", "dpUp"}) {
        EXPECT_EQ(padButtonForDesktopButton(desktop), std::nullopt) << desktop;
    }
}

TEST(Gamepad, StickPressesTheDirectionFurtherOutPastItsDeadZone) {
    struct Case {
        double x;
        double y;
        Direction direction;
    };
    const Case cases[] = {
        {0, 0, atRest},
        {0.45, 0, atRest},  // within the dead zone
        {-0.45, 0.45, atRest},
        {0.5, 0, PadButton::right},
        {-1, 0, PadButton::left},
        {0, -0.6, PadButton::up},
        {0, 1, PadButton::down},
        {0.7, -0.8, PadButton::up},  // a diagonal gives the axis further out
        {-0.9, 0.6, PadButton::left},
        {0.2, 0.55, PadButton::down},
        {-0.7, -0.7, PadButton::left},  // the very diagonal goes across
        {0.4, 0.45, atRest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stickDirection(atRest, c.x, c.y), c.direction) << c.x << ", " << c.y;
    }
}

TEST(Gamepad, StickHoldsADirectionAtTheEdgesOfTheDeadZoneAndOfTheDiagonal) {
    struct Case {
        Direction pressed;
        double x;
        double y;
        Direction direction;
    };
    const Case cases[] = {
        // Back towards the middle: held until well within the dead zone.
        {PadButton::right, 0.45, 0, PadButton::right},
        {PadButton::right, 0.31, 0.1, PadButton::right},
        {PadButton::right, 0.3, 0, atRest},
        {PadButton::up, 0, -0.35, PadButton::up},
        {PadButton::up, 0.2, -0.25, atRest},
        // Around the diagonal: the other axis takes over only once clearly further out.
        {PadButton::right, 0.7, 0.75, PadButton::right},
        {PadButton::right, 0.6, 0.85, PadButton::right},
        {PadButton::right, 0.55, 0.85, PadButton::down},
        {PadButton::down, 0.8, 0.6, PadButton::down},
        {PadButton::down, 0.95, 0.6, PadButton::right},
        {PadButton::left, -0.4, -0.62, PadButton::up},
        // ... and even then only past the dead zone.
        {PadButton::left, -0.31, 0.49, PadButton::left},
        // Across to the other side at once.
        {PadButton::left, 0.9, 0, PadButton::right},
        {PadButton::down, 0.1, -0.8, PadButton::up},
        {PadButton::down, 0.1, -0.4, atRest},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stickDirection(c.pressed, c.x, c.y), c.direction)
            << static_cast<int>(*c.pressed) << " then " << c.x << ", " << c.y;
    }
}

TEST(Gamepad, StickShakingAtAnEdgeDoesNotFlicker) {
    // A worn stick held on the diagonal and at the edge of its dead zone, wobbling by a few
    // hundredths either way.
    for (const double wobble : {-0.04, 0.04, -0.03, 0.02, 0.04, -0.04}) {
        EXPECT_EQ(stickDirection(PadButton::right, 0.7 + wobble, 0.7 - wobble), PadButton::right) << wobble;
        EXPECT_EQ(stickDirection(PadButton::down, 0.7 + wobble, 0.7 - wobble), PadButton::down) << wobble;
        EXPECT_EQ(stickDirection(PadButton::left, -0.5 + wobble, 0), PadButton::left) << wobble;
        EXPECT_EQ(stickDirection(atRest, 0.4 + wobble, 0), atRest) << wobble;
    }
}

// The pad's presses and releases as the PC gets them, and the PC's keyboard behind them.
class PadEvents : public ::testing::Test, protected MachineEvents {
protected:
    struct Event {
        bool press;
        int physicalKey;
        std::string key;
        bool operator==(const Event&) const = default;
    };

    void keyPressed(int physicalKey, const std::string& key, double at) override {
        events.push_back({true, physicalKey, key});
        keyboard.press(physicalKey, key, at);
    }
    void keyReleased(int physicalKey, double at) override {
        events.push_back({false, physicalKey, {}});
        keyboard.release(physicalKey, at);
    }
    void keyTyped(const std::string&) override {}
    void keysLost() override {}
    void quitRequested() override {}
    void holdRequested() override {}

    std::vector<std::string> typed(double until) {
        keyboard.typeRepeats(until);
        std::vector<std::string> keys;
        for (std::string key = keyboard.take(); !key.empty(); key = keyboard.take()) keys.push_back(key);
        return keys;
    }

    std::vector<Event> events;
    PcKeyboard keyboard;
};

using Keys = std::vector<std::string>;
const std::string right = extendedKey(77);
const std::string down = extendedKey(80);

TEST_F(PadEvents, GamepadTellsOnlyTheChangesOfWhatItReads) {
    PadKeys pad(0);
    // A machine that reads the whole pad every frame tells the same state again and again.
    for (int frame = 0; frame < 3; ++frame) {
        pad.setButton(PadButton::a, true, 1.0, *this);
        pad.setButton(PadButton::x, false, 1.0, *this);
        pad.setStick(0.1, 0, 1.0, *this);
    }
    pad.setButton(PadButton::a, false, 1.1, *this);
    pad.setButton(PadButton::a, false, 1.2, *this);
    const std::vector<Event> expected = {{true, pad.buttonKey(PadButton::a), "1"},
                                         {false, pad.buttonKey(PadButton::a), {}}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(typed(5.0), Keys{"1"});
}

TEST_F(PadEvents, GamepadHeldDirectionRepeatsAsAHeldKey) {
    constexpr double period = 1.0 / Typematic::repeatsPerSecond;
    PadKeys pad(0);
    pad.setStick(0.9, 0.1, 10.0, *this);
    EXPECT_EQ(typed(10.49), Keys{right});
    pad.setStick(0.8, 0.2, 10.3, *this);  // still right: no new press
    EXPECT_EQ(typed(10.5 + 2.5 * period), Keys(3, right));
    // Turning to down lets right go and presses down, which repeats from its own press.
    pad.setStick(0.2, 0.9, 10.7, *this);
    EXPECT_EQ(typed(11.19), Keys{down});
    EXPECT_EQ(typed(11.21), Keys{down});
    pad.setStick(0, 0, 11.25, *this);
    EXPECT_TRUE(typed(20.0).empty());
    // The d-pad repeats the same way.
    pad.setButton(PadButton::right, true, 30.0, *this);
    EXPECT_EQ(typed(30.5 + 1.5 * period), Keys(3, right));
    pad.setButton(PadButton::right, false, 30.6, *this);
    EXPECT_TRUE(typed(40.0).empty());
}

TEST_F(PadEvents, GamepadLetGoReleasesEverythingHeld) {
    PadKeys pad(0);
    pad.setButton(PadButton::start, true, 1.0, *this);
    pad.setButton(PadButton::down, true, 1.0, *this);
    pad.setStick(-1, 0, 1.0, *this);
    events.clear();
    pad.letGo(1.0, *this);
    const std::set<int> released = {pad.buttonKey(PadButton::start), pad.buttonKey(PadButton::down),
                                    pad.stickKey(PadButton::left)};
    std::set<int> got;
    for (const Event& event : events) {
        EXPECT_FALSE(event.press);
        got.insert(event.physicalKey);
    }
    EXPECT_EQ(got, released);
    EXPECT_EQ(events.size(), released.size());
    typed(1.0);
    EXPECT_TRUE(typed(5.0).empty());  // the stick's left was repeating
    // What is still held after that counts as a new press.
    pad.setStick(-1, 0, 6.0, *this);
    EXPECT_EQ(typed(6.0), Keys{extendedKey(75)});
}

TEST(Gamepad, EveryButtonAndDirectionOfEveryPadIsAKeyOfItsOwn) {
    std::set<int> keys;
    int count = 0;
    for (int number = 0; number < 4; ++number) {
        const PadKeys pad(number);
        for (const Button& button : everyButton) {
            keys.insert(pad.buttonKey(button.button));
            ++count;
        }
        for (const PadButton direction : {PadButton::up, PadButton::down, PadButton::left, PadButton::right}) {
            keys.insert(pad.stickKey(direction));
            ++count;
        }
    }
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(count));
    EXPECT_GE(*keys.begin(), PadKeys::firstPhysicalKey);
}

}  // namespace
}  // namespace korval

#include "platform/gamepad.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/key_names.h"
#include "platform/pc_keyboard.h"
#include "platform/pc_keys.h"

namespace korval {
namespace {

using Direction = std::optional<PadButton>;
using Keys = std::vector<std::string>;
constexpr Direction atRest = std::nullopt;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

std::string key(const char* scriptName) { return *keyForScriptName(scriptName); }

const std::string up = key("up");
const std::string down = key("down");
const std::string left = key("left");
const std::string right = key("right");

// The keys the program answers, in its menus and in a game: the choices, the arrows, help and
// back.
const std::set<std::string> programsKeys = {key("1"), key("2"), key("9"), up, down, left, right, key("f1"), key("esc")};

TEST(Gamepad, EveryButtonTypesAKeyTheProgramTakesAndTogetherTheyTypeEveryOne) {
    std::set<std::string> typed;
    for (const PadButton button : padButtons()) {
        const std::string typedKey = keyForPadButton(button);
        EXPECT_TRUE(programsKeys.count(typedKey) == 1) << static_cast<int>(button);
        typed.insert(typedKey);
    }
    EXPECT_EQ(typed, programsKeys);
}

TEST(Gamepad, EachButtonHasOneStandardNumber) {
    // Every number the standard mapping has, and some beyond it.
    std::map<PadButton, std::vector<int>> numbers;
    for (int number = -2; number < 20; ++number) {
        if (const auto button = padButtonForStandardButton(number)) numbers[*button].push_back(number);
    }
    for (const PadButton button : padButtons()) {
        EXPECT_EQ(numbers[button].size(), 1U) << static_cast<int>(button);
    }
    EXPECT_EQ(numbers.size(), padButtons().size());
}

TEST(Gamepad, BothMachinesNameEachButtonByItsPlace) {
    // The Gamepad API's standard mapping numbers the buttons where SDL names them: the bottom
    // one 0 and "a", the right one 1 and "b", ..., the d-pad's 12 to 15.
    const std::pair<int, const char*> samePlace[] = {
        {0, "a"},     {1, "b"},     {2, "x"},       {3, "y"},       {8, "back"},
        {9, "start"}, {12, "dpup"}, {13, "dpdown"}, {14, "dpleft"}, {15, "dpright"},
    };
    for (const auto& [standard, desktop] : samePlace) {
        const auto button = padButtonForStandardButton(standard);
        ASSERT_TRUE(button) << standard;
        EXPECT_EQ(padButtonForDesktopButton(desktop), button) << desktop;
    }
    // The d-pad steers the way it points.
    const std::pair<int, std::string> steers[] = {{12, up}, {13, down}, {14, left}, {15, right}};
    for (const auto& [standard, arrow] : steers) {
        EXPECT_EQ(keyForPadButton(*padButtonForStandardButton(standard)), arrow) << standard;
    }
}

TEST(Gamepad, ShouldersTriggersSticksAndTheGuideTypeNothing) {
    // The standard mapping's shoulders and triggers (4 to 7), stick presses (10, 11) and the
    // middle button (16).
    for (const int standard : {-1, 4, 5, 6, 7, 10, 11, 16, 17, INT_MIN, INT_MAX}) {
        EXPECT_EQ(padButtonForStandardButton(standard), std::nullopt) << standard;
    }
    for (const char* desktop : {"guide", "leftstick", "rightstick", "leftshoulder", "rightshoulder", "misc1", "paddle1",
                                "touchpad", "", "A", "dpUp"}) {
        EXPECT_EQ(padButtonForDesktopButton(desktop), std::nullopt) << desktop;
    }
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

TEST(Gamepad, HelpNamesEachKeyOnceWithAsManyButtonsAsTypeIt) {
    std::map<std::string, int> typedBy;  // each key but the arrows, by the buttons that type it
    for (const PadButton button : padButtons()) {
        const std::string typedKey = keyForPadButton(button);
        if (typedKey != up && typedKey != down && typedKey != left && typedKey != right) ++typedBy[typedKey];
    }
    std::map<std::string, int> named;
    int arrowLines = 0;
    for (const PadHelpLine& line : padHelp()) {
        if (line.key == "the arrow keys") {
            ++arrowLines;
            EXPECT_EQ(line.buttons, "D-pad, left stick");
            continue;
        }
        const auto typedKey = keyForScriptName(line.key);
        ASSERT_TRUE(typedKey) << line.key;
        EXPECT_EQ(named.count(*typedKey), 0U) << line.key;
        named[*typedKey] = static_cast<int>(split(line.buttons, ", ").size());
    }
    EXPECT_EQ(arrowLines, 1);
    EXPECT_EQ(named, typedBy);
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
        // An axis that is no number stands at rest, and the other reads on.
        {nan, 0.8, PadButton::down},
        {nan, -0.6, PadButton::up},
        {-0.9, nan, PadButton::left},
        {0.45, nan, atRest},
        {nan, nan, atRest},
        {infinity, 0.9, PadButton::right},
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
        // The held axis turned to no number is at rest; the other axis alone decides.
        {PadButton::right, nan, 0, atRest},
        {PadButton::right, nan, 0.9, PadButton::down},
        {PadButton::down, 0.9, nan, PadButton::right},
        {PadButton::down, nan, 0.9, PadButton::down},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stickDirection(c.pressed, c.x, c.y), c.direction)
            << static_cast<int>(*c.pressed) << " then " << c.x << ", " << c.y;
    }
}

// The pad's presses and releases as the PC gets them, and the PC's keyboard behind them.
class PadEvents : public ::testing::Test, protected MachineEvents {
protected:
    struct Event {
        bool press;
        int physicalKey;
        std::string key;
        double at;
        bool operator==(const Event&) const = default;
    };

    void keyPressed(int physicalKey, const std::string& typedKey, double at) override {
        events.push_back({true, physicalKey, typedKey, at});
        keyboard.press(physicalKey, typedKey, at);
    }
    void keyReleased(int physicalKey, double at) override {
        events.push_back({false, physicalKey, {}, at});
        keyboard.release(physicalKey, at);
    }
    void keyTyped(const std::string&) override {}
    void keysLost() override {}
    void quitRequested() override {}
    void holdRequested() override {}

    Keys typed(double until) {
        keyboard.typeRepeats(until);
        Keys keys;
        for (std::string typedKey = keyboard.take(); !typedKey.empty(); typedKey = keyboard.take()) {
            keys.push_back(typedKey);
        }
        return keys;
    }
    std::size_t presses() const {
        return static_cast<std::size_t>(
            std::count_if(events.begin(), events.end(), [](const Event& event) { return event.press; }));
    }

    std::vector<Event> events;
    PcKeyboard keyboard;
    PadKeys pad = *PadKeys::forPad(0);
};

TEST_F(PadEvents, GamepadTellsOnlyTheChangesOfWhatItReads) {
    // A machine that reads the whole pad every frame tells the same state again and again.
    for (int frame = 0; frame < 3; ++frame) {
        pad.setButton(PadButton::a, true, 1.0, *this);
        pad.setButton(PadButton::x, false, 1.0, *this);
        pad.setStick(0.1, 0, 1.0, *this);
    }
    pad.setButton(PadButton::a, false, 1.1, *this);
    pad.setButton(PadButton::a, false, 1.2, *this);
    const std::vector<Event> expected = {{true, pad.buttonKey(PadButton::a), "1", 1.0},
                                         {false, pad.buttonKey(PadButton::a), {}, 1.1}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(typed(5.0), Keys{"1"});
}

TEST_F(PadEvents, StickRestingAtAnEdgeOrOnADiagonalDoesNotFlicker) {
    // A worn stick held, frame by frame, where a reading without hysteresis would turn from one
    // direction to the next or to rest, wobbling by a few hundredths either way.
    struct Case {
        const char* where;
        double fromX;  // where the stick was pushed first
        double fromY;
        double x;
        double y;
        std::size_t presses;
    };
    const Case cases[] = {
        {"on the diagonal", 0.7, 0.7, 0.7, 0.7, 1},
        {"on the diagonal, pushed down first", 0.2, 0.9, 0.7, 0.7, 1},
        {"on the diagonal, up and left", -0.68, -0.7, -0.68, -0.7, 1},
        {"at the edge of the dead zone", 0.5, 0, 0.5, 0, 1},
        {"at the edge, pushed further out first", -0.9, 0, -0.5, 0, 1},
        {"at the edge, on the up-down axis", 0, -0.51, 0, -0.51, 1},
        {"just within the dead zone", 0.44, 0.1, 0.44, 0.1, 0},
    };
    for (const Case& c : cases) {
        pad.letGo(2.0, *this);
        events.clear();
        pad.setStick(c.fromX, c.fromY, 0.5, *this);
        double at = 1.0;
        for (const double wobble : {0.0, -0.04, 0.04, -0.03, 0.02, 0.04, -0.04, 0.03}) {
            pad.setStick(c.x + wobble, c.y - wobble, at, *this);
            at += 1.0 / 60;
        }
        EXPECT_EQ(presses(), c.presses) << c.where;
    }
}

TEST_F(PadEvents, GamepadHeldDirectionRepeatsAsAHeldKey) {
    constexpr double period = 1.0 / Typematic::repeatsPerSecond;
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
    EXPECT_EQ(typed(6.0), Keys{left});
}

TEST(Gamepad, EveryButtonAndDirectionOfEveryPadIsAKeyOfItsOwnBeyondTheKeyboards) {
    std::set<int> keys;
    std::size_t count = 0;
    for (int number = 0; number < PadKeys::mostPads; ++number) {
        const auto pad = PadKeys::forPad(number);
        ASSERT_TRUE(pad) << number;
        for (const PadButton button : padButtons()) {
            keys.insert(pad->buttonKey(button));
            ++count;
        }
        for (const PadButton direction : {PadButton::up, PadButton::down, PadButton::left, PadButton::right}) {
            keys.insert(pad->stickKey(direction));
            ++count;
        }
    }
    EXPECT_EQ(keys.size(), count);
    EXPECT_GE(*keys.begin(), PadKeys::firstPhysicalKey);
}

TEST(Gamepad, PadNumbersOutsideTheRoomForTheirKeysHaveNone) {
    for (const int number : {-1, -PadKeys::mostPads, INT_MIN, PadKeys::mostPads, 1 << 27, INT_MAX}) {
        EXPECT_FALSE(PadKeys::forPad(number)) << number;
    }
}

// The browser's pads, looked at whole once a frame, into the PC.
class BrowserPads : public PadEvents {
protected:
    // A look at a pad at `now` whose A is down and stick pushed right.
    bool pressAtLook(double index, double changedAt, double now) {
        if (!pads.look(index, changedAt, now)) return false;
        pads.setButton(index, 0, true, *this);
        pads.setStick(index, 1, 0, *this);
        return true;
    }

    StandardPads pads;
};

TEST_F(BrowserPads, OnlyTheIndexOfAPadPlaysAndTheOthersPlayOn) {
    struct Case {
        double index;
        bool plays;
    };
    const Case cases[] = {
        {0, true},
        {3, true},
        {PadKeys::mostPads - 1, true},
        {-1, false},
        {PadKeys::mostPads, false},
        {1 << 27, false},
        {0x1p31, false},
        {1e300, false},
        {0.5, false},
        {nan, false},
        {-infinity, false},
        {infinity, false},
    };
    for (const Case& c : cases) {
        events.clear();
        EXPECT_EQ(pressAtLook(c.index, 1.0, 1.0), c.plays) << c.index;
        pads.setButton(c.index, 1, true, *this);  // read whether its look was taken or not
        pads.gone(c.index, 1.0, *this);
        ASSERT_EQ(events.size(), c.plays ? 6U : 0U) << c.index;
        for (const Event& event : events) EXPECT_GE(event.physicalKey, PadKeys::firstPhysicalKey) << c.index;
        // Pad 1 plays on beside it.
        events.clear();
        EXPECT_TRUE(pressAtLook(1, 1.0, 1.0));
        EXPECT_EQ(presses(), 2U) << c.index;
        pads.gone(1, 1.0, *this);
    }
}

TEST_F(BrowserPads, AChangeIsStampedWithThePadsTimeBetweenTheLastLookAndThisOne) {
    struct Case {
        const char* what;
        double changedAt;
        double stamped;
    };
    // The last look was at 10.0, this one at 10.02.
    const Case cases[] = {
        {"the pad's time", 10.012, 10.012},     {"a time before the last look, which saw no change", 9.0, 10.0},
        {"a time still to come", 11.0, 10.02},  {"no time", nan, 10.02},
        {"no time, on another clock", 0, 10.0},
    };
    for (const Case& c : cases) {
        pads.look(2, 9.99, 10.0);
        pads.setButton(2, 0, false, *this);
        pads.setStick(2, 0, 0, *this);
        events.clear();
        pressAtLook(2, c.changedAt, 10.02);
        ASSERT_EQ(events.size(), 2U) << c.what;
        EXPECT_EQ(events[0].at, c.stamped) << c.what;
        EXPECT_EQ(events[1].at, c.stamped) << c.what;
    }
}

TEST_F(BrowserPads, WhatAPadHoldsAtItsFirstLookIsPressedThen) {
    pressAtLook(0, 3.0, 10.0);
    ASSERT_EQ(presses(), 2U);
    EXPECT_EQ(events[0].at, 10.0);
    // ... and so after the machine lost the keyboard, which let go of everything.
    pads.letGo(10.0, *this);
    events.clear();
    pressAtLook(0, 10.5, 20.0);
    ASSERT_EQ(presses(), 2U);
    EXPECT_EQ(events[0].at, 20.0);
}

TEST_F(BrowserPads, HeldDirectionRepeatsFromThePadsTimeAsAHeldKeyDoes) {
    // Pushed right at 10.004, seen at the look of 10.016: its first repeat falls due half a second
    // after the push, as a key's would, and not after the look.
    pads.look(0, 9.9, 10.0);
    pads.setStick(0, 0, 0, *this);
    pads.look(0, 10.004, 10.016);
    pads.setStick(0, 1, 0, *this);
    EXPECT_EQ(typed(10.016), Keys{right});
    EXPECT_TRUE(typed(10.5).empty());
    EXPECT_EQ(typed(10.505), Keys{right});
}

}  // namespace
}  // namespace korval

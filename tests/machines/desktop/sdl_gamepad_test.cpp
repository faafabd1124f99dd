#include "machines/desktop/sdl_gamepad.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "virtual_pad.h"

#include "machines/desktop/sdl_display.h"
#include "machines/desktop/sdl_machine.h"
#include "platform/pc_keyboard.h"
#include "platform/pc_keys.h"

namespace korval {
namespace {

using testing::VirtualPad;
using Keys = std::vector<std::string>;

const std::string up = extendedKey(72);
const std::string down = extendedKey(80);
const std::string left = extendedKey(75);
const std::string right = extendedKey(77);
constexpr double period = 1.0 / Typematic::repeatsPerSecond;

// The desktop's pads, on SDL's virtual joysticks, into the PC's keyboard at times the test gives.
class DesktopGamepad : public ::testing::Test, private MachineEvents {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The offscreen window never has the keyboard, so SDL is let to pass the pads' events at
        // any time; the tests tell the window's focus by its events.
        setenv(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", 1);
        session.emplace();
    }
    void TearDown() override { unsetenv(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS); }

    void startPads() { pads = std::make_unique<SdlGamepads>(); }
    // A pad plugged in, taken by the desktop and looked at once, so that SDL knows its axes at rest.
    std::unique_ptr<VirtualPad> plugIn(double now) {
        auto pad = std::make_unique<VirtualPad>();
        look(now);
        look(now);
        return pad;
    }
    void bringToFront(double now) {
        testing::pushWindowFocus(true);
        look(now);
    }

    // Hands SDL's events to the desktop's pads as taken at `now`, and types the repeats due by then.
    void look(double now) {
        pads->look();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) pads->handle(event, now, *this);
        keyboard.typeRepeats(now);
    }
    Keys typed(double now) {
        look(now);
        Keys keys;
        for (std::string key = keyboard.take(); !key.empty(); key = keyboard.take()) keys.push_back(key);
        return keys;
    }

    std::optional<SdlSession> session;
    std::unique_ptr<SdlGamepads> pads;
    PcKeyboard keyboard;

private:
    void keyPressed(int physicalKey, const std::string& key, double at) override {
        keyboard.press(physicalKey, key, at);
    }
    void keyReleased(int physicalKey, double at) override { keyboard.release(physicalKey, at); }
    void keyTyped(const std::string& key) override { keyboard.type(key); }
    void keysLost() override { keyboard.releaseAll(); }
    void quitRequested() override {}
    void holdRequested() override {}
};

TEST_F(DesktopGamepad, ButtonsAndTheLeftStickTypeTheGamesKeys) {
    startPads();
    const auto pad = plugIn(0);
    bringToFront(0);
    struct Press {
        SDL_GameControllerButton button;
        Keys keys;
    };
    const Press presses[] = {
        {SDL_CONTROLLER_BUTTON_A, {"1"}},          {SDL_CONTROLLER_BUTTON_B, {"\x1b"}},
        {SDL_CONTROLLER_BUTTON_X, {"2"}},          {SDL_CONTROLLER_BUTTON_Y, {extendedKey(59)}},
        {SDL_CONTROLLER_BUTTON_BACK, {"\x1b"}},    {SDL_CONTROLLER_BUTTON_START, {"9"}},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, {up}},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {down}},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {left}}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {right}},
        {SDL_CONTROLLER_BUTTON_GUIDE, {}},         {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, {}},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, {}},
    };
    for (const Press& press : presses) {
        pad->press(press.button);
        EXPECT_EQ(typed(0), press.keys) << press.button;
        pad->release(press.button);
        EXPECT_TRUE(typed(0).empty()) << press.button;
    }

    struct Move {
        SDL_GameControllerAxis axis;
        Sint16 value;
        Keys keys;
    };
    const Move moves[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN, {left}},
        {SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX, {right}},
        {SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN, {up}},
        {SDL_CONTROLLER_AXIS_LEFTY, 20000, {down}},
        {SDL_CONTROLLER_AXIS_LEFTX, 8000, {}},  // within the dead zone
        {SDL_CONTROLLER_AXIS_RIGHTX, SDL_JOYSTICK_AXIS_MAX, {}},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX, {}},
    };
    for (const Move& move : moves) {
        pad->move(move.axis, move.value);
        EXPECT_EQ(typed(0), move.keys) << move.axis << " at " << move.value;
        pad->move(move.axis, 0);
        EXPECT_TRUE(typed(0).empty()) << move.axis;
    }
}

TEST_F(DesktopGamepad, HeldDirectionRepeatsAsAHeldKey) {
    startPads();
    const auto pad = plugIn(0);
    bringToFront(0);
    pad->press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(typed(10.0), Keys{down});
    EXPECT_TRUE(typed(10.49).empty());
    EXPECT_EQ(typed(10.5), Keys{down});
    EXPECT_EQ(typed(10.5 + 3.5 * period), Keys(3, down));
    pad->release(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(typed(10.5 + 3.5 * period).empty());
    EXPECT_TRUE(typed(20.0).empty());

    pad->move(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN);
    EXPECT_EQ(typed(30.0), Keys{left});
    // Moving about within the same direction is no new press.
    pad->move(SDL_CONTROLLER_AXIS_LEFTY, 12000);
    pad->move(SDL_CONTROLLER_AXIS_LEFTX, -25000);
    EXPECT_TRUE(typed(30.3).empty());
    EXPECT_EQ(typed(30.5 + 1.5 * period), Keys(2, left));
    pad->move(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad->move(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_TRUE(typed(30.5 + 1.5 * period).empty());
    EXPECT_TRUE(typed(40.0).empty());
}

TEST_F(DesktopGamepad, PadsPluggedInAndOutWhilePlaying) {
    // A pad plugged in before the program started plays as well as one plugged in later.
    auto first = std::make_unique<VirtualPad>();
    startPads();
    look(0);
    look(0);
    bringToFront(0);
    first->press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(typed(1.0), Keys{"1"});
    first->release(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(typed(1.0).empty());

    const auto second = plugIn(2.0);
    second->move(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    EXPECT_EQ(typed(3.0), Keys{right});
    // Pulling out the first pad leaves the second's held direction repeating.
    first->unplug();
    EXPECT_EQ(typed(3.5), Keys{right});
    // Pulling out a pad that holds a direction lets it go.
    second->unplug();
    EXPECT_TRUE(typed(3.5).empty());
    EXPECT_TRUE(typed(10.0).empty());

    const auto third = plugIn(11.0);
    third->press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(typed(11.0), Keys{"9"});
}

TEST_F(DesktopGamepad, PadsBeyondTheRoomForTheirKeysPlayNothingAndTheOthersPlayOn) {
    startPads();
    std::vector<std::unique_ptr<VirtualPad>> plugged;
    for (int number = 0; number <= PadKeys::mostPads; ++number) plugged.push_back(plugIn(0));
    bringToFront(0);
    plugged.back()->press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(typed(1.0).empty());
    plugged[PadKeys::mostPads - 1]->press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(typed(1.1), Keys{"9"});
    plugged.front()->move(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    EXPECT_EQ(typed(1.2), Keys{up});
}

TEST_F(DesktopGamepad, NothingReachesTheProgramWhileTheWindowIsNotInFront) {
    startPads();
    const auto pad = plugIn(0);
    pad->press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(typed(0.1).empty());
    pad->release(SDL_CONTROLLER_BUTTON_A);
    bringToFront(0.2);
    pad->press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(typed(1.0), Keys{left});

    // Losing the focus lets the held direction go, as it does the keyboard's keys.
    testing::pushWindowFocus(false);
    EXPECT_TRUE(typed(1.2).empty());
    EXPECT_TRUE(typed(5.0).empty());
    pad->release(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    pad->press(SDL_CONTROLLER_BUTTON_X);
    pad->move(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX);
    EXPECT_TRUE(typed(6.0).empty());
    pad->release(SDL_CONTROLLER_BUTTON_X);
    pad->move(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_TRUE(typed(6.1).empty());

    bringToFront(7.0);
    pad->press(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(typed(7.1), Keys{"2"});
}

TEST_F(DesktopGamepad, SdlItselfHoldsThePadsBackFromAWindowWithoutTheKeyboard) {
    unsetenv(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    const SdlDisplay window(phosphors.front(), false);
    ASSERT_TRUE(window.isOpen());
    startPads();
    const auto pad = plugIn(0);
    // Even told that the window is in front, the desktop gets nothing from SDL while the window
    // does not have the keyboard, as the offscreen one never has.
    bringToFront(0);
    pad->press(SDL_CONTROLLER_BUTTON_A);
    pad->move(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    EXPECT_TRUE(typed(1.0).empty());
}

}  // namespace
}  // namespace korval

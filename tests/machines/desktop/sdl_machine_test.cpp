/*
 * Drives the whole desktop, an SdlMachine with a Pc on top of it, and checks what a program gets
 * from it: keys, tones, clock, display modes and the way it ends. Input comes from outside, as
 * events in SDL's queue, raised signals or timer callbacks, and is taken in when the program
 * polls. SDL's drivers are chosen by environment variables, so these must be set before the
 * machine is made, and the machine before its Pc. Environment and signal handling belong to the
 * whole process, so what one test leaves there can reach the next.
 */
#include "machines/desktop/sdl_machine.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "sdl_events.h"
#include "virtual_pad.h"

#include "machines/desktop/desktop_endings.h"
#include "machines/desktop/local_clock.h"
#include "platform/pc.h"

namespace korval {
namespace {

// The desktop machine under the PC, on SDL's offscreen video and dummy audio: no display needed.
class DesktopPlatform : public ::testing::Test {
protected:
    // setenv overwrites here, which also clears the unknown video driver that a test may leave
    // behind in the same process.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    static void pushQuit() {
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    }

    static DisplaySurface graphics() {
        DisplaySurface display;
        display.mode = DisplayMode::graphics720x348;
        display.width = 720;
        display.height = 348;
        display.pixels.assign(720 * 348, 0);
        for (auto& row : display.textCells) row.fill(' ');
        return display;
    }
};

TEST_F(DesktopPlatform, OffersTheChosenGraphicsMode) {
    struct Case {
        std::optional<DisplayMode> graphics;
        bool mode2;
        bool mode3;
    };
    for (const Case c : {Case{DisplayMode::graphics720x348, false, true},
                         Case{DisplayMode::graphics640x200, true, false}, Case{std::nullopt, false, false}}) {
        SdlMachine machine(DesktopOptions{.graphics = c.graphics});
        Pc platform(machine);
        EXPECT_TRUE(platform.offersDisplayMode(DisplayMode::text));
        EXPECT_EQ(platform.offersDisplayMode(DisplayMode::graphics640x200), c.mode2);
        EXPECT_EQ(platform.offersDisplayMode(DisplayMode::graphics720x348), c.mode3);
    }
}

TEST_F(DesktopPlatform, WithoutADisplayOffersTextModeOnly) {
    // SDL knows no driver of this name, so no window can open; making the machine must still
    // succeed, with text mode left.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    SdlMachine machine(DesktopOptions{});
    Pc platform(machine);
    EXPECT_TRUE(platform.offersDisplayMode(DisplayMode::text));
    EXPECT_FALSE(platform.offersDisplayMode(DisplayMode::graphics720x348));
    EXPECT_FALSE(platform.offersDisplayMode(DisplayMode::graphics640x200));
}

// The program's own end without a graphics mode becomes the desktop's end without a window, said
// with SDL's reason; with a window, the program's status stands.
TEST_F(DesktopPlatform, EndsWithoutAWindowSayingWhy) {
    DisplaySurface display;
    for (auto& row : display.textCells) row.fill(' ');
    {
        setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        SdlMachine machine(DesktopOptions{});
        Pc platform(machine);
        platform.attachDisplay(display);
        ::testing::internal::CaptureStderr();
        platform.ended(1);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "korval: no window could be opened: no-such-driver not available\n");
        EXPECT_EQ(machine.exitStatus(1), noWindowStatus);
    }
    // Now the lack of a graphics mode is the option's choice and the window does open: nothing is
    // said, and the statuses 1 and 0 come back unchanged.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlMachine machine(DesktopOptions{.graphics = std::nullopt});
    Pc platform(machine);
    platform.attachDisplay(display);
    ::testing::internal::CaptureStderr();
    platform.ended(1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(machine.exitStatus(1), 1);
    EXPECT_EQ(machine.exitStatus(0), 0);
}

TEST_F(DesktopPlatform, DeliversTypedKeysAtAPoll) {
    SdlMachine machine(DesktopOptions{});
    Pc platform(machine);
    const DisplaySurface display = graphics();
    platform.attachDisplay(display);
    testing::pushKeyPress(SDLK_9, SDL_SCANCODE_9, "9");
    testing::pushKeyPress(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, nullptr);
    testing::pushKeyPress(SDLK_UP, SDL_SCANCODE_UP, nullptr);
    testing::pushKeyPress(SDLK_F11, SDL_SCANCODE_F11, nullptr);  // switches full screen, types nothing
    EXPECT_TRUE(platform.poll());
    EXPECT_EQ(platform.takeKey(), "9");
    EXPECT_EQ(platform.takeKey(), "\x1b");
    // The length is given because the string begins with a zero byte, where a plain literal would
    // end. 0x48 is 72, the up arrow's code.
    EXPECT_EQ(platform.takeKey(), std::string("\0\x48", 2));
    EXPECT_EQ(platform.takeKey(), "");
}

// Types "1" and then "2", from SDL's timer thread, as the player's fingers would.
Uint32 typeOneAndTwo(Uint32, void* typed) {
    // SDL_PushEvent may be called from any thread, so the callback can fill the queue while the
    // test's own thread is held in poll.
    testing::pushKeyPress(SDLK_1, SDL_SCANCODE_1, "1");
    testing::pushKeyPress(SDLK_2, SDL_SCANCODE_2, "2");
    *static_cast<bool*>(typed) = true;
    return 0;
}

// Pause holds the program inside its poll until the next key, which reaches no program; the keys
// after it are typed as ever.
TEST_F(DesktopPlatform, PauseHoldsThePollUntilTheNextKeyWhichTypesNothing) {
    SdlMachine machine(DesktopOptions{.mute = true});
    Pc platform(machine);
    const DisplaySurface display = graphics();
    platform.attachDisplay(display);
    testing::pushKeyPress(SDLK_PAUSE, SDL_SCANCODE_PAUSE, nullptr);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    bool typed = false;
    // The hold blocks this thread, so the key that ends it has to come from another one; 100 ms
    // lets the poll meet Pause first.
    const SDL_TimerID typing = SDL_AddTimer(100, typeOneAndTwo, &typed);
    EXPECT_TRUE(platform.poll());
    SDL_RemoveTimer(typing);
    EXPECT_TRUE(typed) << "the poll came back before the key that ends the hold";
    EXPECT_EQ(platform.takeKey(), "2");
    EXPECT_EQ(platform.takeKey(), "");
}

// The keys the machine hands over.
class KeysTaken final : public MachineEvents {
public:
    void keyPressed(int, const std::string& key, double) override { keys.push_back(key); }
    void keyReleased(int, double) override {}
    void keyTyped(const std::string& key) override { keys.push_back(key); }
    void keysLost() override {}
    void quitRequested() override {}
    void holdRequested() override {}
    std::vector<std::string> keys;
};

Uint32 pressA(Uint32, void* pad) {
    static_cast<testing::VirtualPad*>(pad)->press(SDL_CONTROLLER_BUTTON_A);
    return 0;
}

TEST_F(DesktopPlatform, GamepadPressEndsAWaitForTheNextEvent) {
    // The offscreen window never has the keyboard; it is said to be in front by its event.
    setenv(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", 1);
    SdlMachine machine(DesktopOptions{.mute = true});
    testing::VirtualPad pad;
    testing::pushWindowFocus(true);
    KeysTaken taken;
    // Takes what is queued already, the window's focus among it, so that the wait below is not
    // ended by old events.
    machine.takeEvents(taken);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    constexpr Uint32 pressAfterMs = 100;
    constexpr double longWait = 5;
    const SDL_TimerID pressing = SDL_AddTimer(pressAfterMs, pressA, &pad);
    const double start = steadySeconds();
    machine.waitUntil(start + longWait, WaitKind::idle);
    const double waited = steadySeconds() - start;
    SDL_RemoveTimer(pressing);
    unsetenv(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    // The press comes after about 0.1 s and the full wait is 5 s; a limit of 2.5 s leaves room for
    // a slow computer and still shows that the press ended the wait.
    EXPECT_LT(waited, longWait / 2);
    // waitUntil is given nobody to report to; the button reaches `taken` as "1" only with this
    // call.
    machine.takeEvents(taken);
    EXPECT_EQ(taken.keys, std::vector<std::string>{"1"});
}

TEST_F(DesktopPlatform, KeysWaitingInTheBufferAreReadWithoutWaitingForATick) {
    SdlMachine machine(DesktopOptions{.mute = true});
    Pc platform(machine);
    const DisplaySurface display = graphics();
    platform.attachDisplay(display);
    constexpr int keys = 8;
    for (int i = 0; i < keys; ++i) testing::pushKeyPress(SDLK_RIGHT, SDL_SCANCODE_RIGHT, nullptr);
    EXPECT_TRUE(platform.poll());
    const std::uint32_t firstTick = platform.clockTicks();
    int read = 0;
    for (int i = 0; i < keys; ++i) {
        EXPECT_TRUE(platform.poll());
        read += platform.takeKey().empty() ? 0 : 1;
    }
    EXPECT_EQ(read, keys);
    // An idle wait before each read would let a tick pass every time.
    EXPECT_LE(platform.clockTicks() - firstTick, 1u);
}

TEST_F(DesktopPlatform, AClosedWindowAsksTheProgramToEndWithoutWaitingOnSound) {
    SdlMachine machine(DesktopOptions{});
    Pc platform(machine);
    const DisplaySurface display = graphics();
    platform.attachDisplay(display);
    // 32 units make a tick, so this tone lasts 100 ticks, about 5.5 s; the count below is 0 at
    // once because the request to end drops it.
    platform.queueTone(Tone{440, 32 * 100});
    pushQuit();
    EXPECT_FALSE(platform.poll());
    EXPECT_EQ(platform.tonesWaiting(), 0u);
    // After the request new tones are not kept either, so a program winding up has no sound to
    // wait for.
    platform.queueTone(Tone{440, 32 * 100});
    EXPECT_EQ(platform.tonesWaiting(), 0u);
    EXPECT_FALSE(platform.poll());
}

TEST_F(DesktopPlatform, StopSignalsEndTheProgramAsAClosedWindow) {
    for (const int stop : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(stop);
        // A hang-up that is ignored when the machine starts stays ignored, so a handling the test
        // run inherited, as under nohup, is first set back to the default.
        std::signal(stop, SIG_DFL);
        SdlMachine machine(DesktopOptions{});
        Pc platform(machine);
        const DisplaySurface display = graphics();
        platform.attachDisplay(display);
        std::raise(stop);
        bool goesOn = true;
        // The signal need not be seen at the very first poll; a hundred polls bound the loop if it
        // never is.
        for (int i = 0; i < 100 && goesOn; ++i) goesOn = platform.poll();
        EXPECT_FALSE(goesOn);
    }
}

// korval catches the stop signals first of all: one that comes before its machine is made (while
// SDL, the window or the sound start) ends the program at the machine's first look.
TEST_F(DesktopPlatform, AStopSignalBeforeTheMachineIsKept) {
    for (const int stop : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(stop);
        std::signal(stop, SIG_DFL);
        // Must exist before the raise, as the default handling would end the test process. Being
        // made before the machine, it also goes after it.
        const StopSignals early;
        std::raise(stop);
        SdlMachine machine(DesktopOptions{});
        Pc platform(machine);
        const DisplaySurface display = graphics();
        platform.attachDisplay(display);
        EXPECT_FALSE(platform.poll());
    }
}

// As under nohup: a hang-up ignored when the program started stays ignored.
TEST_F(DesktopPlatform, AnIgnoredHangUpStaysIgnored) {
    std::signal(SIGHUP, SIG_IGN);
    {
        SdlMachine machine(DesktopOptions{});
        Pc platform(machine);
        const DisplaySurface display = graphics();
        platform.attachDisplay(display);
        std::raise(SIGHUP);
        const double until = steadySeconds() + 0.3;
        bool goesOn = true;
        while (steadySeconds() < until && goesOn) goesOn = platform.poll();
        EXPECT_TRUE(goesOn);
    }
    // The handling of a signal belongs to the process, so it is put back for the tests that
    // follow, once the machine is gone.
    std::signal(SIGHUP, SIG_DFL);
}

TEST_F(DesktopPlatform, ClockCountsTheLocalTimeOfDayInTicks) {
    SdlMachine machine(DesktopOptions{});
    Pc platform(machine);
    const std::uint32_t before = clockTicksAt(localSecondsSinceMidnight());
    const std::uint32_t ticks = platform.clockTicks();
    const std::uint32_t after = clockTicksAt(localSecondsSinceMidnight());
    // Around midnight the count starts again from 0.
    EXPECT_TRUE((ticks >= before && ticks <= after) || after < before);
}

TEST_F(DesktopPlatform, MutedTonesKeepTheirTime) {
    SdlMachine machine(DesktopOptions{.mute = true});
    Pc platform(machine);
    platform.queueTone(Tone{440, 32 * 2});  // 2 ticks, 0.11 s
    platform.queueTone(Tone{880, 32 * 2});
    EXPECT_EQ(platform.tonesWaiting(), 2u);
    // Nothing polls here: the first tone ends after 0.11 s and the second after 0.22 s, so at 0.15
    // s one is left and at 0.25 s none.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(platform.tonesWaiting(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(platform.tonesWaiting(), 0u);
}

TEST_F(DesktopPlatform, TonesSoundOutOnTheAudioDevice) {
    SdlMachine machine(DesktopOptions{});
    Pc platform(machine);
    platform.queueTone(Tone{440, 32});
    EXPECT_EQ(platform.tonesWaiting(), 1u);
    // Gives up after 2 s, so that a device that plays nothing fails the test instead of hanging
    // it. One tick's tone needs about 0.055 s.
    const double start = steadySeconds();
    while (platform.tonesWaiting() > 0 && steadySeconds() - start < 2.0) EXPECT_TRUE(platform.poll());
    EXPECT_EQ(platform.tonesWaiting(), 0u);
}

TEST_F(DesktopPlatform, SpendsTheTimeItIsGiven) {
    SdlMachine machine(DesktopOptions{});
    Pc platform(machine);
    DisplaySurface display = graphics();
    platform.attachDisplay(display);
    const double start = steadySeconds();
    // 50 times 0.002 s is 0.1 s. The picture changes in every round, and that must not make the
    // total shorter.
    for (int item = 0; item < 50; ++item) {
        display.pixels[static_cast<std::size_t>(item)] = 1;
        ++display.changes;
        EXPECT_TRUE(platform.spendTime(0.002));
    }
    EXPECT_GE(steadySeconds() - start, 0.1);
}

TEST_F(DesktopPlatform, PrintsTheTextScreenAtTheEnd) {
    SdlMachine machine(DesktopOptions{});
    Pc platform(machine);
    DisplaySurface display;
    for (auto& row : display.textCells) row.fill(' ');
    const std::string message = "Grafische kaart niet gevonden";
    std::copy(message.begin(), message.end(), display.textCells[0].begin());
    // Row 1 stays blank and row 2 gets the nine letters of "Grafische" from column 4 on. The print
    // keeps the blank row and the indent, but cuts the spaces at the end of a row and the blank
    // rows after the last text.
    std::copy(message.begin(), message.begin() + 9, display.textCells[2].begin() + 4);
    platform.attachDisplay(display);
    EXPECT_TRUE(platform.poll());
    ::testing::internal::CaptureStdout();
    platform.ended(1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), message + "\n    Grafische\n");
}

TEST_F(DesktopPlatform, PrintsNothingAfterAnEndInGraphics) {
    SdlMachine machine(DesktopOptions{});
    Pc platform(machine);
    DisplaySurface display = graphics();
    // A letter in the text cells, which would show in the output if the display's graphics mode
    // did not keep them from being printed.
    display.textCells[5][5] = 'x';
    platform.attachDisplay(display);
    ::testing::internal::CaptureStdout();
    platform.ended(0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace korval

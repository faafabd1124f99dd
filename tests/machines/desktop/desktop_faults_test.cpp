// The whole program on the desktop when things go wrong: no audio device at all, and the window
// closed (an SDL quit event, or SIGTERM) during the loading, a menu wait, a game, the help's
// blinks and the time's-up screen. The program ends at once with status 0, without waiting on
// its tones.

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "sdl_events.h"

#include "app/run_program.h"
#include "machines/desktop/local_clock.h"
#include "machines/desktop/sdl_machine.h"
#include "platform/pc.h"
#include "services/services.h"

namespace korval {
namespace {

// The program ends this soon after it was told to quit, its tones silenced.
constexpr double endBound = 1.0;
// A clock set this far forward at every poll counts one of the game's seconds each time.
constexpr double secondPerPoll = 1.1;
constexpr double typingInterval = 0.3;
// Well inside a game, or inside the help's blinks, which last 1.65 seconds.
constexpr double momentInside = 0.5;

enum class Quit { event, sigterm };

void quit(Quit how) {
    if (how == Quit::sigterm) {
        std::raise(SIGTERM);
        return;
    }
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// The desktop with a player at it: at every poll, before the desktop takes its events, the
// player looks at the screen and may type, close the window, or set the clock forward.
class DesktopWithPlayer final : public Platform {
public:
    explicit DesktopWithPlayer(Pc& desktop) : desktop_(desktop) {}

    std::function<void(DesktopWithPlayer&)> player;
    double clockAhead = 0;

    const DisplaySurface& display() const { return *display_; }
    bool shows(int row, int column, std::string_view text) const {
        const auto& cells = display_->textCells[static_cast<std::size_t>(row - 1)];
        return std::string_view(cells.data() + column - 1, text.size()) == text;
    }

    bool offersDisplayMode(DisplayMode mode) const override { return desktop_.offersDisplayMode(mode); }
    void attachDisplay(const DisplaySurface& display) override {
        display_ = &display;
        desktop_.attachDisplay(display);
    }
    bool poll() override {
        if (player && display_ != nullptr) player(*this);
        return desktop_.poll();
    }
    std::string takeKey() override { return desktop_.takeKey(); }
    std::uint32_t clockTicks() override { return clockTicksAt(localSecondsSinceMidnight() + clockAhead); }
    std::size_t tonesWaiting() override { return desktop_.tonesWaiting(); }
    void queueTone(const Tone& tone) override { desktop_.queueTone(tone); }
    void silenceTones() override { desktop_.silenceTones(); }
    bool spendTime(double seconds) override {
        if (player && display_ != nullptr) player(*this);
        return desktop_.spendTime(seconds);
    }
    void ended(int status) override { desktop_.ended(status); }

private:
    Pc& desktop_;
    const DisplaySurface* display_ = nullptr;
};

class DesktopFaults : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

// Types "1" now and then, which leads from the menu through the level choice into a game.
class Typist {
public:
    void typeOneNowAndThen() {
        if (steadySeconds() - lastTyped_ < typingInterval) return;
        lastTyped_ = steadySeconds();
        testing::pushKeyPress(SDLK_1, SDL_SCANCODE_1, "1");
    }

private:
    double lastTyped_ = -typingInterval;
};

TEST_F(DesktopFaults, AClosedWindowEndsTheProgramAtOnceWhereverItIs) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    struct Case {
        const char* where;
        Quit how;
        // Plays until the moment to close the window has come: true then.
        std::function<bool(DesktopWithPlayer&, Typist&)> playUntilTheMoment;
    };
    const auto inGame = [](DesktopWithPlayer& desktop) { return desktop.shows(2, 67, "Tijd  :"); };
    const Case cases[] = {
        {"the loading", Quit::sigterm,
         [](DesktopWithPlayer& desktop, Typist&) { return desktop.shows(22, 5, "Inlezen grenzen"); }},
        {"the main menu's wait", Quit::event,
         [](DesktopWithPlayer& desktop, Typist&) { return desktop.shows(20, 34, "MAAK UW KEUZE"); }},
        {"a game", Quit::sigterm,
         [inGame, since = -1.0](DesktopWithPlayer& desktop, Typist& typist) mutable {
             if (!inGame(desktop)) {
                 typist.typeOneNowAndThen();
                 return false;
             }
             if (since < 0) since = steadySeconds();
             return steadySeconds() - since > momentInside;
         }},
        {"the help's blinks", Quit::event,
         [inGame, helpedAt = -1.0](DesktopWithPlayer& desktop, Typist& typist) mutable {
             if (!inGame(desktop)) {
                 typist.typeOneNowAndThen();
                 return false;
             }
             if (helpedAt < 0) {
                 testing::pushKeyPress(SDLK_F1, SDL_SCANCODE_F1, nullptr);
                 helpedAt = steadySeconds();
             }
             return steadySeconds() - helpedAt > momentInside;
         }},
        {"the time's-up screen", Quit::sigterm,
         [inGame](DesktopWithPlayer& desktop, Typist& typist) {
             if (desktop.shows(13, 36, " Tijd is om !!!! ")) return true;
             if (inGame(desktop)) {
                 desktop.clockAhead += secondPerPoll;
             } else {
                 typist.typeOneNowAndThen();
             }
             return false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        SdlMachine machine(DesktopOptions{});
        Pc sdl(machine);
        DesktopWithPlayer desktop(sdl);
        Typist typist;
        double quitAt = -1;
        desktop.player = [&](DesktopWithPlayer& at) {
            if (quitAt >= 0 || !c.playUntilTheMoment(at, typist)) return;
            quitAt = steadySeconds();
            quit(c.how);
        };
        ::testing::internal::CaptureStdout();
        const int status = runProgram(desktop);
        const double ended = steadySeconds();
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 0);
        ASSERT_GE(quitAt, 0) << "the moment never came";
        EXPECT_LT(ended - quitAt, endBound) << "seconds from the closed window to the end";
    }
}

// Without an audio device the tones keep their time by the clock alone: the same 32 places, a
// full queue that holds the program until a place is free, and a sounding-out that takes the
// tones' whole length.
TEST_F(DesktopFaults, WithoutAnAudioDeviceTonesKeepTheirTimeAndTheirQueue) {
    constexpr double ticksEach = 0.5;
    constexpr double toneSeconds = ticksEach * secondsPerClockTick;
    // A device takes a tone off the queue as it fills its buffer of about 21 ms, a little before
    // the tone has sounded.
    constexpr double deviceBuffer = 0.025;
    for (const char* driver : {"korval-no-such-audio", "dummy"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        SdlMachine machine(DesktopOptions{});
        Pc sdl(machine);
        Services services(sdl);
        const double start = steadySeconds();
        for (std::size_t i = 0; i < Tones::queuePlaces; ++i) services.tones.playTone(440, ticksEach);
        EXPECT_EQ(sdl.tonesWaiting(), Tones::queuePlaces);
        services.tones.playTone(440, ticksEach);
        EXPECT_GE(steadySeconds() - start, toneSeconds - deviceBuffer) << "the 33rd tone waits for a place";
        EXPECT_LE(sdl.tonesWaiting(), Tones::queuePlaces);
        services.tones.soundOut();
        EXPECT_GE(steadySeconds() - start, (Tones::queuePlaces + 1) * toneSeconds - deviceBuffer)
            << "every tone sounds its length";
        EXPECT_EQ(sdl.tonesWaiting(), 0u);
    }
}

}  // namespace
}  // namespace korval

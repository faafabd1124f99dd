// The whole program on the desktop platform, in this process, with keys typed through SDL's
// event queue by a timer, as a player would type them, or with a pad played through SDL's virtual
// joystick.

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "sdl_events.h"
#include "virtual_pad.h"

#include "app/run_program.h"
#include "machines/desktop/local_clock.h"
#include "machines/desktop/sdl_machine.h"
#include "platform/pc.h"
#include "state/program.h"
#include "support/forwarding_platform.h"

namespace korval {
namespace {

constexpr Uint32 typingInterval = 300;  // ms

// Types "9" again and again, so that it lands whenever the main menu takes keys.
Uint32 typeNine(Uint32 interval, void*) {
    testing::pushKeyPress(SDLK_9, SDL_SCANCODE_9, "9");
    return interval;
}

TEST(ProgramOnDesktop, EndsWithStatus0AndPrintsNothingAfterNine) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlMachine machine(DesktopOptions{.mute = true});
    Pc platform(machine);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    const SDL_TimerID typing = SDL_AddTimer(typingInterval, typeNine, nullptr);
    ::testing::internal::CaptureStdout();
    const int status = runProgram(platform);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    SDL_RemoveTimer(typing);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, "");
}

// What a player does, one step after another, each once its moment has come. A step that does not
// come within its time ends the program and is named as the failure.
class Player final : public ScreenWatcher {
public:
    static constexpr double stepLimitSeconds = 20;

    void then(std::string what, std::function<bool()> ready, std::function<void()> act = {}) {
        steps_.push_back({std::move(what), std::move(ready), std::move(act)});
    }
    // At every poll of the program.
    void play() {
        if (next_ == steps_.size()) return;
        const double now = steadySeconds();
        const Step& step = steps_[next_];
        if (step.ready()) {
            ++next_;
            written_.clear();
            stepStarted_ = now;
            if (step.act) step.act();
        } else if (now - stepStarted_ > stepLimitSeconds) {
            failure_ = "no " + step.what;
            next_ = steps_.size();
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }
    void textWritten(int /*row*/, int /*column*/, std::string_view text) override {
        written_.append(text).append("\n");
    }

    // Since the step before.
    bool seen(std::string_view text) const { return written_.find(text) != std::string::npos; }
    bool waited(double seconds) const { return steadySeconds() - stepStarted_ >= seconds; }

    bool done() const { return next_ == steps_.size(); }
    const std::string& failure() const { return failure_; }

private:
    struct Step {
        std::string what;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    double stepStarted_ = steadySeconds();
    std::string written_;
    std::string failure_;
};

// The PC under the program, with the player at every poll.
class PlayedPc final : public testing::ForwardingPlatform {
public:
    PlayedPc(Pc& pc, Player& player) : ForwardingPlatform(pc), player_(player) {}

    bool poll() override {
        const bool goesOn = under().poll();
        player_.play();
        return goesOn;
    }

private:
    Player& player_;
};

class ProgramSeen final : public ProgramWatcher {
public:
    explicit ProgramSeen(Player& player) : player_(player) {}
    void started(const Program& program) override {
        program_ = &program;
        program.screen.watch(&player_);
    }
    void ended(const Program& program, int) override { program.screen.watch(nullptr); }
    const ProgramState& state() const { return program_->state; }

private:
    Player& player_;
    const Program* program_ = nullptr;
};

TEST(ProgramOnDesktop, PlaysMenuLevelChoiceAndCrossWithAGamepadPluggedInAndOut) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The offscreen window never has the keyboard: SDL is let to pass the pad's events, and the
    // window is said to be in front by its event.
    setenv(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", 1);
    SdlMachine machine(DesktopOptions{.mute = true});
    Pc pc(machine);
    auto pad = std::make_unique<testing::VirtualPad>();
    testing::pushWindowFocus(true);

    Player player;
    ProgramSeen program(player);
    const auto seen = [&](const char* text) { return [&player, text] { return player.seen(text); }; };
    const auto waited = [&](double seconds) { return [&player, seconds] { return player.waited(seconds); }; };
    const auto tap = [&](std::string what, std::function<bool()> ready, SDL_GameControllerButton button) {
        player.then(std::move(what), std::move(ready), [&pad, button] { pad->tap(button); });
    };
    // Each waiting screen throws away what came before it waits: the player lets a moment pass.
    constexpr double aMoment = 0.3;
    int startX = 0;
    int pulledAt = 0;

    player.then("main menu", seen("9. Einde programma"));
    tap("moment in the menu", waited(aMoment), SDL_CONTROLLER_BUTTON_A);
    player.then("level choice", seen("Niveau 2"));
    tap("moment in the level choice", waited(aMoment), SDL_CONTROLLER_BUTTON_X);
    player.then("town to find", seen("Wijs aan:"), [&] {
        EXPECT_EQ(program.state().level, 2);
        startX = program.state().cursorX;
    });
    tap("moment in the game", waited(aMoment), SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // The first town is far from the cross above and below, so steps to the right never find it.
    player.then("step of the cross", [&] { return program.state().cursorX == startX + 1; });
    player.then("moment after the step", waited(aMoment),
                [&] { pad->move(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX); });
    player.then("stick held", waited(1.2), [&] {
        // The stick's press and the typematic's first repeat come more than a quarter of a second
        // after the key before them, and move the cross a step each; the repeats after them, five.
        EXPECT_GE(program.state().cursorX, startX + 3 + 2 * 5);
        pad->unplug();
    });
    player.then("end of the keys typed before", waited(aMoment), [&] { pulledAt = program.state().cursorX; });
    player.then("while without a pad", waited(0.6), [&] {
        EXPECT_EQ(program.state().cursorX, pulledAt);
        pad = std::make_unique<testing::VirtualPad>();
    });
    tap("moment with the new pad", waited(aMoment), SDL_CONTROLLER_BUTTON_B);
    player.then("main menu again", seen("9. Einde programma"));
    player.then("moment in the menu again", waited(aMoment), [&] { pad->press(SDL_CONTROLLER_BUTTON_START); });

    PlayedPc played(pc, player);
    const int status = runProgram(played, &program);
    unsetenv(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    EXPECT_EQ(player.failure(), "");
    EXPECT_TRUE(player.done());
    EXPECT_EQ(status, 0);
}

// The end under way on an adapter without graphics, with a tone too long to wait out, when the
// window is closed: the desktop silences the tone, and the end goes on to its own status.
TEST(ProgramOnDesktop, AWindowClosedWhileTheEndSoundsOutEndsItWithItsOwnStatus) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlMachine machine(DesktopOptions{.graphics = std::nullopt});
    Pc pc(machine);
    constexpr std::uint32_t aDayOfTicks = 32 * 1573040;
    pc.queueTone(Tone{440, aDayOfTicks});
    // Nothing polls before the start-up finds no graphics: the first look, as the end sounds out
    // its tone, finds the window closed.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(runProgram(pc), 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(pc.tonesWaiting(), 0u);
}

}  // namespace
}  // namespace korval

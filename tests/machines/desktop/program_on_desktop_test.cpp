// The whole program on the desktop platform, in this process, with keys typed through SDL's
// event queue by a timer, as a player would type them.

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "sdl_events.h"

#include "app/run_program.h"
#include "machines/desktop/sdl_machine.h"
#include "platform/pc.h"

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

}  // namespace
}  // namespace korval

/*
 * Runs the end-of-time screen in each graphics mode, with keys typed both before and after its
 * prompt, and compares the result with a copy of the pixels taken beforehand. A town is named
 * first, since the screen marks the town held in targetX and targetY. The tone log and clock then
 * give the pace, and the pixel comparison shows that only the dot and two texts were added.
 */
#include "game/time_up.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_sim.h"
#include "game/targets.h"
#include "support/display_modes.h"

namespace korval::testing {
namespace {

class TimeUp : public ::testing::TestWithParam<DisplayMode> {};

TEST_P(TimeUp, MarksTheSoughtTownAnnouncesTheEndAndWaitsForAKeyTypedAfterThePrompt) {
    GameSim sim(GetParam(), 1);
    sim.state().eligibleTowns = 70;
    sim.state().targetX = 250;
    sim.state().targetY = 5140;
    chooseTarget(sim.program);
    sim.machine.pc().silenceTones();
    sim.machine.clearToneLog();
    const std::vector<std::uint8_t> before = sim.display().pixels;
    const std::string nameShown = sim.textAt(22, 4, 25);

    const double start = sim.now();
    // Both keys come before the prompt. ESC is one of them because dropping it must not set
    // returnToMenu, which is checked below.
    sim.typeAfter(1.0, escKey);
    sim.typeAfter(2.0, "x");
    // Stays at -1 if the prompt never appears, which the later check for 0 or more detects.
    double keyTime = -1;
    Script script(sim);
    script.when([&] { return sim.textAt(24, 62, 17) == "Druk op een toets"; }, [] {}).later(0.5, [&] {
        keyTime = sim.now();
        sim.type("q");
    });
    showTimeUp(sim.program);

    const auto& tones = sim.machine.toneLog();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_EQ(tones[0].hz, 150);
    EXPECT_EQ(tones[0].ticks, 5);
    const std::uint32_t dotTick = sim.tickAt(tones[0].time);
    expectTimeUpPace(sim, dotTick, start);
    EXPECT_EQ(sim.textAt(13, 36, 17), " Tijd is om !!!! ");
    EXPECT_EQ(sim.textAt(22, 4, 25), nameShown);

    ASSERT_GE(keyTime, 0);
    EXPECT_GE(sim.now(), keyTime) << "the keys typed before the prompt are thrown away";
    EXPECT_EQ(sim.machine.keysWaiting(), 0u) << "the key that ends the screen is thrown away too";
    EXPECT_EQ(sim.state().returnToMenu, 0);

    // The dot stays on, combined with the map by XOR; nothing else changes outside the texts.
    const DisplaySurface& shown = sim.display();
    const SpriteImage& dot = sim.state().townDotSprite;
    // The sprite is placed by its upper left corner, 5 map units left of the town and 5 up; map y
    // grows upwards while pixel y grows downwards.
    const PixelPoint corner = sim.services.screen.toPixel({sim.state().targetX - 5.0, sim.state().targetY + 5.0});
    const DisplayModeInfo& mode = graphicsModeInfo(GetParam());
    int wrong = 0;
    int inverted = 0;
    for (int y = 0; y < shown.height; ++y) {
        const int row = y / mode.cellHeight + 1;
        for (int x = 0; x < shown.width; ++x) {
            const int column = x / mode.cellWidth + 1;
            // Rows and columns count from 1. Both texts are 17 cells long, hence columns 36 to 52
            // and 62 to 78.
            if ((row == 13 && column >= 36 && column <= 52) || (row == 24 && column >= 62 && column <= 78)) continue;
            const int dx = x - static_cast<int>(corner.x);
            const int dy = y - static_cast<int>(corner.y);
            const bool underDot = dx >= 0 && dy >= 0 && dx < dot.width() && dy < dot.height() && dot.pixel(dx, dy);
            const std::uint8_t was = before[static_cast<std::size_t>(y * shown.width + x)];
            const std::uint8_t expected = underDot ? static_cast<std::uint8_t>(was ^ 1) : was;
            wrong += shown.pixel(x, y) != expected ? 1 : 0;
            inverted += underDot ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Guards against an empty dot or one off the screen, with which the comparison would pass
    // without testing the inversion.
    EXPECT_GT(inverted, 10);
}

INSTANTIATE_TEST_SUITE_P(BothDisplayModes, TimeUp, ::testing::ValuesIn(bothGraphicsModes),
                         [](const ::testing::TestParamInfo<DisplayMode>& param) { return modeName(param.param); });

}  // namespace
}  // namespace korval::testing

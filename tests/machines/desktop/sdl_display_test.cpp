#include "machines/desktop/sdl_display.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace korval {
namespace {

std::array<int, 3> channels(Rgb colour) { return {colour.red, colour.green, colour.blue}; }

// The window on SDL's offscreen video: no display needed.
class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    // The colour at the window's centre once it shows a picture lit all over.
    static std::array<int, 3> shownColour(SdlDisplay& window, int width, int height, bool textMode) {
        const std::vector<std::uint8_t> lit(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 1);
        window.show(ScreenPicture{.width = width, .height = height, .lit = lit.data(), .textMode = textMode});
        // The display's window is the one window open.
        SDL_Window* sdlWindow = nullptr;
        for (Uint32 id = 1; sdlWindow == nullptr && id < maxWindowId; ++id) sdlWindow = SDL_GetWindowFromID(id);
        EXPECT_NE(sdlWindow, nullptr);
        if (sdlWindow == nullptr) return {};
        SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
        const int bytes = surface->format->BytesPerPixel;
        const auto* centre = static_cast<const std::uint8_t*>(surface->pixels) + (surface->h / 2) * surface->pitch +
                             (surface->w / 2) * bytes;
        Uint32 pixel = 0;
        std::memcpy(&pixel, centre, static_cast<std::size_t>(bytes));
        Rgb colour;
        SDL_GetRGB(pixel, surface->format, &colour.red, &colour.green, &colour.blue);
        return channels(colour);
    }

    static constexpr Uint32 maxWindowId = 100;
};

// Each phosphor lights the graphics modes' pixels in its colour; text mode keeps the adapter's
// light grey whatever the phosphor.
TEST_F(DesktopWindow, GraphicsShowInThePhosphorsColourAndTextInGrey) {
    for (const Phosphor& phosphor : phosphors) {
        SdlDisplay window(phosphor, false);
        ASSERT_TRUE(window.isOpen()) << window.whyNotOpened();
        EXPECT_EQ(shownColour(window, 720, 348, false), channels(phosphor.lit)) << phosphor.name;
        EXPECT_EQ(shownColour(window, 720, 350, true), channels(textGrey)) << phosphor.name;
        EXPECT_EQ(shownColour(window, 640, 200, false), channels(phosphor.lit)) << phosphor.name;
    }
}

}  // namespace
}  // namespace korval

#pragma once
// The one-colour monitor that the PC's adapters drive, as every machine shows it: its 4:3 shape,
// the phosphors it comes with and the text mode's light grey, each on black.

#include <array>
#include <cstdint>

namespace korval {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// The monitors' shape: 4 wide to 3 high, whatever the pixel count of the picture on them.
inline constexpr int pictureShapeWidth = 4;
inline constexpr int pictureShapeHeight = 3;

// A monitor's phosphor: its name on a command line or in a page's address, the label the page
// shows for it, and the colour of a graphics mode's lit pixels in its light.
struct Phosphor {
    const char* name;
    const char* label;
    Rgb lit;
};

// The phosphors a monitor comes with, the first the default: the page too looks as on it until the
// program runs, its colour written into the page's files by the build (cmake/Web.cmake reads it here).
inline constexpr std::array phosphors{
    Phosphor{"white", "wit", {255, 255, 255}},
    Phosphor{"green", "groen", {51, 255, 102}},
    Phosphor{"amber", "amber", {255, 176, 0}},
};

// Text mode's characters: colour 7 of the adapter, light grey.
inline constexpr Rgb textGrey{170, 170, 170};

}  // namespace korval

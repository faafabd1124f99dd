#pragma once
// The one-colour monitor that the PC's adapters drive, as every machine shows it: its 4:3 shape,
// the colours of its phosphors and the text mode's light grey, each on black.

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

// A graphics mode's lit pixels, in the colour of the monitor's phosphor.
inline constexpr Rgb whitePhosphor{255, 255, 255};
inline constexpr Rgb greenPhosphor{51, 255, 102};
inline constexpr Rgb amberPhosphor{255, 176, 0};

// Text mode's characters: colour 7 of the adapter, light grey.
inline constexpr Rgb textGrey{170, 170, 170};

}  // namespace korval

#pragma once
// Shows a 1-bit picture at the 4:3 shape of the monitors it was made for, whatever its pixel
// count, letterboxed in a window of any size and crisp: each axis is first scaled by the largest
// whole factor that fits with nearest neighbour, then smoothly (by the area each target pixel
// covers) to the final size, so that every source row and column comes out equally thick, with at
// most one blended pixel between two of them.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/monitor.h"

namespace korval {

struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest 4:3 area in the window, centred.
PictureArea pictureAreaIn(int windowWidth, int windowHeight);

// How one target pixel along an axis takes from the source: `first` blended with `second` by
// `secondWeight` out of `fullWeight`.
struct ScaleTap {
    static constexpr int fullWeight = 256;
    int first = 0;
    int second = 0;
    int secondWeight = 0;
};

std::vector<ScaleTap> scaleTaps(int sourceSize, int targetSize);

// Brightness 0 to ScaleTap::fullWeight, to a window pixel.
using Palette = std::array<std::uint32_t, ScaleTap::fullWeight + 1>;

// Black to `lit` in even steps, each colour made by `mapColour` (the window's pixel format).
template <typename MapColour>
Palette paletteTowards(Rgb lit, MapColour mapColour) {
    Palette palette{};
    for (int level = 0; level <= ScaleTap::fullWeight; ++level) {
        const auto part = [level](std::uint8_t full) {
            return static_cast<std::uint8_t>((full * level + ScaleTap::fullWeight / 2) / ScaleTap::fullWeight);
        };
        palette[static_cast<std::size_t>(level)] = mapColour(Rgb{part(lit.red), part(lit.green), part(lit.blue)});
    }
    return palette;
}

// Rows from `first` to `last`, both included; `last` -1 for all rows from `first` on.
struct RowSpan {
    int first = 0;
    int last = -1;
};

class PictureScaler {
public:
    // Recomputes the tables only when a size has changed; true when it did.
    bool fit(int sourceWidth, int sourceHeight, int windowWidth, int windowHeight);
    const PictureArea& area() const { return area_; }

    // Draws `source` (one byte a pixel, 0 or 1) into the picture area of `window`, whose rows are
    // `windowPitch` pixels apart: the window rows that show the source rows `first` to `last`,
    // all when not given. The letterbox around it is left as it is. Returns the window rows drawn.
    RowSpan draw(const std::uint8_t* source, const Palette& palette, std::uint32_t* window, int windowPitch,
                 RowSpan sourceRows = {0, -1});

private:
    void blendRow(const std::uint8_t* sourceRow, std::vector<std::uint16_t>& row) const;

    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    PictureArea area_;
    std::vector<ScaleTap> columns_;
    std::vector<ScaleTap> rows_;
    std::vector<std::uint16_t> upperRow_;
    std::vector<std::uint16_t> lowerRow_;
};

}  // namespace korval

#pragma once
// The PNG file format around pixel rows that are ready for it.

#include <string>

namespace korval {

enum class PngColour : char { greyscale = 0, palette = 3, greyscaleWithAlpha = 4 };

// The colours that the pixels of a palette picture name by their index: red, green and blue for
// each, and the alpha of the first of them (those after are opaque).
struct PngPalette {
    std::string colours;
    std::string alphas;
};

// rows: for each of the height rows a filter byte (0, none) and then its pixels at bitDepth bits
// a sample (an index into `palette` for a palette picture).
std::string encodePng(int width, int height, int bitDepth, PngColour colour, const std::string& rows,
                      const PngPalette& palette = {});

}  // namespace korval

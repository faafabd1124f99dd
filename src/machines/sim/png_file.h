#pragma once
// The PNG file format around pixel rows that are ready for it.

#include <string>

namespace korval {

enum class PngColour : char { greyscale = 0, greyscaleWithAlpha = 4 };

// rows: for each of the height rows a filter byte (0, none) and then its pixels at bitDepth bits
// a sample.
std::string encodePng(int width, int height, int bitDepth, PngColour colour, const std::string& rows);

}  // namespace korval

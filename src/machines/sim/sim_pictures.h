#pragma once
// Pictures of the simulated display: the frame buffer as a PBM file, and as a PNG picture the way
// the desktop shows it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display_surface.h"
#include "platform/screen_picture.h"

namespace korval {

// A one-colour picture, 1 = lit, one byte a pixel from the top-left.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> lit;
};

// The display's picture as the machine's adapter shows it: the frame buffer in graphics; in text
// mode the text cells drawn in the adapter's font (9x14 cells make 720x350 pixels, 8x8 ones
// 640x200).
Picture displayPicture(const DisplaySurface& display, CellFont textFont);

// A binary PBM file (P4), 1 = lit.
std::string pbmFile(const Picture& picture);

// The desktop's sizes: every screen is shown 960x720 (4:3).
inline constexpr int shownWidth = 960;
inline constexpr int shownHeight = 720;

// A PNG file of the picture as shown: scaled to 960x720 by nearest pixels, white on black.
std::string pngFile(const Picture& picture);

}  // namespace korval

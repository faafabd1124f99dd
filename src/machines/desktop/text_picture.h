#pragma once
// The 80x25 text screen as a picture of 9x14 character cells, for showing text mode in the window.

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace korval {

inline constexpr int textCellWidth = 9;
inline constexpr int textCellHeight = 14;
inline constexpr int textPictureWidth = textColumns * textCellWidth;
inline constexpr int textPictureHeight = textRows * textCellHeight;

// One byte a pixel, 1 where a glyph is lit, textPictureWidth by textPictureHeight.
void drawTextPicture(const DisplaySurface& display, std::vector<std::uint8_t>& picture);

}  // namespace korval

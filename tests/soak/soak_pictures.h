#pragma once
// What a soak session checks on a picture of the program's graphics screen: the characters of
// the text fields, and a fresh screen left untouched outside them. Each check describes the first
// thing it finds wrong, or returns nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "services/screen.h"

namespace korval {

// A text-field rectangle of the grid: its row and its first and last columns.
struct TextField {
    int row;
    int firstColumn;
    int lastColumn;
};

// Every cell of the fields shows exactly the glyph of the character written there last.
std::optional<std::string> fieldNotShowingItsText(const DisplaySurface& picture, std::span<const TextField> fields);

// Outside the fields every pixel is as on `fresh`, a frame buffer of the same screen.
std::optional<std::string> changeOutsideFields(const DisplaySurface& picture, const std::vector<std::uint8_t>& fresh,
                                               std::span<const TextField> fields);

// The picture as it was before a sprite was put at this pixel corner: putting it again by XOR
// takes it off.
DisplaySurface withSpriteTakenOff(const DisplaySurface& picture, PixelPoint corner, const SpriteImage& sprite);

// The program's last screen: text mode, every cell blank.
std::optional<std::string> notAClearTextScreen(const DisplaySurface& picture);

}  // namespace korval

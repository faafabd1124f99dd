/*
 * Compares a frame buffer, pixel by pixel, with what it should hold. Text fields are checked
 * against glyphs painted afresh from the text cells, and the rest against a saved fresh screen;
 * both checks find their pixels through cellBox, so they agree on where a field ends. A sprite can
 * first be taken off a copy of the picture, and that copy handed to the same checks.
 */
#include "soak/soak_pictures.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/screen_picture.h"

namespace korval {

namespace {

struct CellBox {
    int left, top, right, bottom;  // pixels, right and bottom excluded
};

// Rows and columns count from 1, pixels from 0: with cells 8 pixels wide, column 4 covers x from
// 24 up to but not including 32.
CellBox cellBox(const DisplaySurface& picture, int row, int column) {
    const DisplayModeInfo& info = graphicsModeInfo(picture.mode);
    const int top = (row - 1) * info.cellHeight;
    // The bottom row may not fit whole: with cells 14 high on 348 lines, row 25 would run from 336
    // to 350 and is cut at 348.
    return {(column - 1) * info.cellWidth, top, column * info.cellWidth,
            std::min(top + info.cellHeight, picture.height)};
}

std::string pixelName(int x, int y) { return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace

std::optional<std::string> fieldNotShowingItsText(const DisplaySurface& picture, std::span<const TextField> fields) {
    const DisplayModeInfo& info = graphicsModeInfo(picture.mode);
    std::vector<std::uint8_t> glyph(static_cast<std::size_t>(info.cellWidth * info.cellHeight));
    for (const auto& field : fields) {
        for (int column = field.firstColumn; column <= field.lastColumn; ++column) {
            const char c =
                picture.textCells[static_cast<std::size_t>(field.row - 1)][static_cast<std::size_t>(column - 1)];
            // The cast keeps character codes above 127 from becoming negative where char is
            // signed.
            paintGlyph(info.font, static_cast<unsigned char>(c), glyph.data(), static_cast<std::size_t>(info.cellWidth),
                       info.cellHeight);
            const CellBox box = cellBox(picture, field.row, column);
            for (int y = box.top; y < box.bottom; ++y) {
                for (int x = box.left; x < box.right; ++x) {
                    // The glyph is always painted at full height; where the box is cut at the
                    // picture's edge, its lowest lines are simply not compared.
                    const std::uint8_t expected =
                        glyph[static_cast<std::size_t>((y - box.top) * info.cellWidth + x - box.left)];
                    if (picture.pixel(x, y) != expected) {
                        return "row " + std::to_string(field.row) + " column " + std::to_string(column) + " (\"" +
                               std::string(1, c) + "\") does not show its character: " + pixelName(x, y);
                    }
                }
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> changeOutsideFields(const DisplaySurface& picture, const std::vector<std::uint8_t>& fresh,
                                               std::span<const TextField> fields) {
    // The comparison below uses one index for both buffers, so unequal sizes must end the check
    // here.
    if (picture.pixels.size() != fresh.size()) return "the frame buffer changed size during the game";
    std::vector<bool> inField(picture.pixels.size(), false);
    for (const auto& field : fields) {
        const CellBox first = cellBox(picture, field.row, field.firstColumn);
        const CellBox last = cellBox(picture, field.row, field.lastColumn);
        for (int y = first.top; y < first.bottom; ++y) {
            for (int x = first.left; x < last.right; ++x)
                inField[static_cast<std::size_t>(y * picture.width + x)] = true;
        }
    }
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        if (!inField[i] && picture.pixels[i] != fresh[i]) {
            // Turns the index back into a position: at width 720, index 1450 is x 10, y 2.
            const int x = static_cast<int>(i % static_cast<std::size_t>(picture.width));
            const int y = static_cast<int>(i / static_cast<std::size_t>(picture.width));
            return pixelName(x, y) + " differs from the fresh map screen";
        }
    }
    return std::nullopt;
}

DisplaySurface withSpriteTakenOff(const DisplaySurface& picture, PixelPoint corner, const SpriteImage& sprite) {
    DisplaySurface before = picture;
    for (int y = 0; y < sprite.height(); ++y) {
        for (int x = 0; x < sprite.width(); ++x) {
            const long long px = corner.x + x;
            const long long py = corner.y + y;
            // The bounds are tested before the index is built, since a negative x would otherwise
            // land on the line above.
            if (!sprite.pixel(x, y) || px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            // Flips the pixel between 0 and 1, so a second pass at the same corner restores it.
            before.pixels[static_cast<std::size_t>(py * picture.width + px)] ^= 1;
        }
    }
    return before;
}

std::optional<std::string> notAClearTextScreen(const DisplaySurface& picture) {
    // The mode is judged first, because blank text cells say nothing about the pixels of a
    // graphics screen.
    if (picture.isGraphics())
        return "the program ended in display mode " + std::to_string(static_cast<int>(picture.mode));
    for (const auto& row : picture.textCells) {
        if (std::string_view(row.data(), row.size()).find_first_not_of(' ') != std::string_view::npos) {
            return "the program ended on a screen that is not clear";
        }
    }
    return std::nullopt;
}

}  // namespace korval

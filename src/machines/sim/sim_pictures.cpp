/*
 * Turns the simulated display into image files in two stages: the display is painted into a
 * one-byte-a-pixel Picture, which is then packed to one bit a pixel. Both file formats share the
 * packer. The PBM keeps the picture's own size, while the PNG is scaled first.
 */
#include "machines/sim/sim_pictures.h"

#include <array>
#include <string_view>

#include "machines/sim/png_file.h"

namespace korval {

namespace {

// Packs each row into whole bytes, the leftmost pixel in the highest bit.
std::string packedRows(const Picture& picture, bool withFilterByte) {
    // Rounds up, so a row 10 pixels wide takes 2 bytes and its last 6 bits stay 0.
    const auto rowBytes = static_cast<std::size_t>((picture.width + 7) / 8);
    std::string packed;
    packed.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        // PNG wants a filter type before each row, and 0 means unfiltered; PBM rows have no such
        // byte.
        if (withFilterByte) packed += '\0';
        std::string row(rowBytes, '\0');
        for (int x = 0; x < picture.width; ++x) {
            if (picture.lit[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                            static_cast<std::size_t>(x)] != 0) {
                // Pixel 10 sets bit 0x80 >> 2 = 0x20 of byte 1.
                row[static_cast<std::size_t>(x / 8)] =
                    static_cast<char>(row[static_cast<std::size_t>(x / 8)] | (0x80 >> (x % 8)));
            }
        }
        packed += row;
    }
    return packed;
}

Picture shownPicture(const Picture& picture) {
    Picture shown{shownWidth, shownHeight, {}};
    shown.lit.reserve(static_cast<std::size_t>(shownWidth) * shownHeight);
    for (int y = 0; y < shownHeight; ++y) {
        // Rounding down keeps the index inside the source: with 350 rows, y = 719 gives 719 * 350
        // / 720 = 349, the last row.
        const int sourceY = y * picture.height / shownHeight;
        for (int x = 0; x < shownWidth; ++x) {
            const int sourceX = x * picture.width / shownWidth;
            shown.lit.push_back(
                picture.lit[static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(picture.width) +
                            static_cast<std::size_t>(sourceX)]);
        }
    }
    return shown;
}

}  // namespace

Picture displayPicture(const DisplaySurface& display, CellFont textFont) {
    ScreenPainter painter;
    const ScreenPicture shown = painter.paint(display, textFont);
    const std::size_t size = static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(shown.height);
    // Copies the pixels, so the result does not depend on the local painter.
    return Picture{shown.width, shown.height, std::vector<std::uint8_t>(shown.lit, shown.lit + size)};
}

std::string pbmFile(const Picture& picture) {
    // PBM viewers draw 1 as black, so lit pixels look dark there, unlike in the PNG, where 1 is
    // white.
    return "P4\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n" +
           packedRows(picture, false);
}

std::string pngFile(const Picture& picture) {
    constexpr int bitDepth = 1;
    const Picture shown = shownPicture(picture);
    return encodePng(shown.width, shown.height, bitDepth, PngColour::greyscale, packedRows(shown, true));
}

}  // namespace korval

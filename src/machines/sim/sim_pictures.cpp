#include "machines/sim/sim_pictures.h"

#include <array>
#include <string_view>

#include "machines/sim/png_file.h"
#include "services/font.h"

namespace korval {

namespace {

constexpr int glyphWidth = 9;
constexpr int glyphHeight = 14;
constexpr int leftmostGlyphBit = 8;

// Packs each row into whole bytes, the leftmost pixel in the highest bit.
std::string packedRows(const Picture& picture, bool withFilterByte) {
    const auto rowBytes = static_cast<std::size_t>((picture.width + 7) / 8);
    std::string packed;
    packed.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        if (withFilterByte) packed += '\0';
        std::string row(rowBytes, '\0');
        for (int x = 0; x < picture.width; ++x) {
            if (picture.lit[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] != 0) {
                row[static_cast<std::size_t>(x / 8)] = static_cast<char>(row[static_cast<std::size_t>(x / 8)] | (0x80 >> (x % 8)));
            }
        }
        packed += row;
    }
    return packed;
}

Picture textPicture(const DisplaySurface& display) {
    Picture picture{textColumns * glyphWidth, textRows * glyphHeight, {}};
    picture.lit.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            const auto glyph = glyph9x14(static_cast<unsigned char>(display.textCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
            for (int line = 0; line < glyphHeight; ++line) {
                for (int bit = 0; bit < glyphWidth; ++bit) {
                    if ((glyph[static_cast<std::size_t>(line)] >> (leftmostGlyphBit - bit) & 1) == 0) continue;
                    const int x = column * glyphWidth + bit;
                    const int y = row * glyphHeight + line;
                    picture.lit[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] = 1;
                }
            }
        }
    }
    return picture;
}

Picture shownPicture(const Picture& picture) {
    Picture shown{shownWidth, shownHeight, {}};
    shown.lit.reserve(static_cast<std::size_t>(shownWidth) * shownHeight);
    for (int y = 0; y < shownHeight; ++y) {
        const int sourceY = y * picture.height / shownHeight;
        for (int x = 0; x < shownWidth; ++x) {
            const int sourceX = x * picture.width / shownWidth;
            shown.lit.push_back(picture.lit[static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(sourceX)]);
        }
    }
    return shown;
}

}  // namespace

Picture displayPicture(const DisplaySurface& display) {
    if (display.mode == 0) return textPicture(display);
    return Picture{display.width, display.height, display.pixels};
}

std::string pbmFile(const Picture& picture) {
    return "P4\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n" +
           packedRows(picture, false);
}

std::string pngFile(const Picture& picture) {
    constexpr int bitDepth = 1;
    const Picture shown = shownPicture(picture);
    return encodePng(shown.width, shown.height, bitDepth, PngColour::greyscale, packedRows(shown, true));
}

}  // namespace korval

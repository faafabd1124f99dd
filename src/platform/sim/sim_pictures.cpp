/*
 * Turns a display surface into a picture of lit and unlit pixels and encodes it as the bytes of a
 * PBM or PNG file. displayPicture draws text cells as glyphs or takes the graphics pixels as they
 * are. pbmFile packs that picture at its own size, while pngFile first resamples it to the shown
 * size, then packs, compresses and wraps it in chunks. Nothing is kept between calls.
 */
#include "platform/sim/sim_pictures.h"

#include <zlib.h>

#include <array>
#include <string_view>

#include "services/font.h"

namespace korval {

namespace {

constexpr int glyphWidth = 9;
constexpr int glyphHeight = 14;
constexpr int leftmostGlyphBit = 8;

// Packs each row into whole bytes, the leftmost pixel in the highest bit.
std::string packedRows(const Picture& picture, bool withFilterByte) {
    // Rounds up, so a width of 9 takes 2 bytes and the spare low bits of the last one stay 0.
    const auto rowBytes = static_cast<std::size_t>((picture.width + 7) / 8);
    std::string packed;
    packed.reserve((rowBytes + 1) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        // PNG expects a filter type before each row; 0 means the row is stored unfiltered. PBM has
        // no such byte.
        if (withFilterByte) packed += '\0';
        std::string row(rowBytes, '\0');
        for (int x = 0; x < picture.width; ++x) {
            if (picture.lit[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x)] != 0) {
                // Pixel x = 10 lands in byte 1 as 0x80 >> 2, which is 0x20.
                row[static_cast<std::size_t>(x / 8)] = static_cast<char>(row[static_cast<std::size_t>(x / 8)] | (0x80 >> (x % 8)));
            }
        }
        packed += row;
    }
    return packed;
}

// Draws in the 9x14 font whatever modes a machine offers, unlike ScreenPainter, which is told its
// font.
Picture textPicture(const DisplaySurface& display) {
    Picture picture{textColumns * glyphWidth, textRows * glyphHeight, {}};
    picture.lit.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 0);
    for (int row = 0; row < textRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            const auto glyph = glyph9x14(static_cast<unsigned char>(display.textCells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
            for (int line = 0; line < glyphHeight; ++line) {
                for (int bit = 0; bit < glyphWidth; ++bit) {
                    // The shift binds before the &: bit 0 tests the glyph row's bit 8, its
                    // leftmost pixel, and bit 8 tests bit 0.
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

// Resamples by nearest pixel, so the result holds only values from the source and still packs to
// one bit.
Picture shownPicture(const Picture& picture) {
    Picture shown{shownWidth, shownHeight, {}};
    shown.lit.reserve(static_cast<std::size_t>(shownWidth) * shownHeight);
    for (int y = 0; y < shownHeight; ++y) {
        // Multiplying before dividing keeps the fraction until the end; as y is below shownHeight,
        // sourceY stays below picture.height.
        const int sourceY = y * picture.height / shownHeight;
        for (int x = 0; x < shownWidth; ++x) {
            const int sourceX = x * picture.width / shownWidth;
            shown.lit.push_back(picture.lit[static_cast<std::size_t>(sourceY) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(sourceX)]);
        }
    }
    return shown;
}

// PNG stores its numbers highest byte first: 720 becomes 0, 0, 2, 208.
void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length.
void appendChunk(std::string& png, std::string_view type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    png += typed;
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    appendBigEndian(png, static_cast<std::uint32_t>(crc));
}

std::string compressed(const std::string& data) {
    // compressBound gives the worst case; compress2 then puts the real length into size, and the
    // resize cuts off the unused tail.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

}  // namespace

Picture displayPicture(const DisplaySurface& display) {
    // Mode 0 is text, whose picture has to be drawn from the character cells.
    if (display.mode == 0) return textPicture(display);
    return Picture{display.width, display.height, display.pixels};
}

// In P4 a 1 bit is black, so lit pixels come out black here but white in the PNG's greyscale.
std::string pbmFile(const Picture& picture) {
    return "P4\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n" +
           packedRows(picture, false);
}

std::string pngFile(const Picture& picture) {
    constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
    constexpr char bitDepth = 1;
    constexpr char greyscale = 0;
    const Picture shown = shownPicture(picture);
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(shown.width));
    appendBigEndian(header, static_cast<std::uint32_t>(shown.height));
    // These five bytes after the two sizes make up the 13 that IHDR must have.
    header += std::string{bitDepth, greyscale, 0, 0, 0};  // deflate, adaptive filtering, no interlace

    std::string png(signature);
    // IHDR has to come first and IEND, which carries no data, last.
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed(packedRows(shown, true)));
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace korval

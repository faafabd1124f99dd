/*
 * Builds a PNG in memory as one string: the signature, then the header chunk, the palette and its
 * alphas where given, the deflated rows and the end chunk. The rows are taken as they come, so
 * their length must already fit the width, height and depth passed in.
 */
#include "machines/sim/png_file.h"

#include <zlib.h>

#include <cstdint>
#include <string_view>

namespace korval {

namespace {

// Most significant byte first whatever the host's order: 720 is 0x2d0 and gives 00 00 02 d0.
void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

// The length counts the data alone, while the checksum covers type and data, hence the joined
// copy.
void appendChunk(std::string& png, std::string_view type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    png += typed;
    const auto crc = crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    appendBigEndian(png, static_cast<std::uint32_t>(crc));
}

std::string compressed(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    // size goes in as the room in the buffer and comes back as the bytes used, to which the string
    // is then cut.
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), Z_BEST_COMPRESSION);
    out.resize(size);
    return out;
}

}  // namespace

std::string encodePng(int width, int height, int bitDepth, PngColour colour, const std::string& rows,
                      const PngPalette& palette) {
    constexpr std::string_view signature = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    // The bit depth and the colour type, then deflate, adaptive filtering and no interlace.
    header += std::string{static_cast<char>(bitDepth), static_cast<char>(colour), 0, 0, 0};

    std::string png(signature);
    appendChunk(png, "IHDR", header);
    if (!palette.colours.empty()) appendChunk(png, "PLTE", palette.colours);
    if (!palette.alphas.empty()) appendChunk(png, "tRNS", palette.alphas);
    appendChunk(png, "IDAT", compressed(rows));
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace korval

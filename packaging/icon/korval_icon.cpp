// korval-icon: draws the desktop icons from a picture of the title screen. The largest connected
// figure on the screen is the country's outline; the icon is that country filled in the screen's
// one colour, on a dark rounded tile, at the proportions the desktop shows. A maskable icon, which
// the system cuts to a shape of its own, is the whole square dark instead, with the country inside
// the circle that every such shape keeps.
//
//   korval-icon FRAME.pbm OUTPUT.png SIZE [maskable]

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machines/sim/png_file.h"
#include "machines/sim/sim_pictures.h"

namespace korval {

namespace {

// Turns a bitmap frame into a square PNG showing its largest figure filled in. makeIcon runs the
// steps in order: readPbm unpacks the frame, largestFigure picks the outline, boundsOf finds its
// box, filledCountry fills it, drawIcon samples it onto the tile and pngOf encodes the result.
// Masks are flat arrays, row by row, that do not carry their width: the outline goes with the
// frame's width, the filled country with the box's. A step that fails prints one line and gives a
// nonzero exit status.
constexpr int channels = 2;  // grey, alpha

constexpr int usageStatus = 2;
constexpr int failureStatus = 1;
constexpr int smallestSize = 16;
constexpr int largestSize = 1024;

// Samples per icon pixel along each axis, so that edges come out smooth.
constexpr int samplesPerAxis = 8;
// The tile's corner radius and the room around the country, as parts of the icon's size.
constexpr double cornerRadiusPart = 0.16;
constexpr double marginPart = 0.09;
// A maskable icon's safe zone: the circle of this radius, as a part of the icon's size, about its
// centre; the country keeps a little inside it.
constexpr double safeRadiusPart = 0.4;
constexpr double safeMarginPart = 0.02;

enum class IconShape { tile, maskable };

// The screen's colours are greys, so the icon is one too: half the bytes of colour, the same picture.
constexpr std::uint8_t litGrey = 0xf2;
constexpr std::uint8_t screenBlackGrey = 0x14;

// Since both ends belong to the box, a single pixel has left equal to right and a width of 1.
struct Box {
    int left, top, right, bottom;  // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Gives nothing for a file that cannot be opened, a header other than P4 with two positive sizes,
// or pixel data shorter than the header promises.
std::optional<Picture> readPbm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    Picture picture;
    in >> magic >> picture.width >> picture.height;
    // Exactly one whitespace byte parts the header from the pixels; skipping more could swallow
    // pixel data that looks like whitespace.
    in.get();
    if (!in || magic != "P4" || picture.width <= 0 || picture.height <= 0) return std::nullopt;
    // Each row is padded to whole bytes, so a width of 10 takes 2 bytes.
    const int rowBytes = (picture.width + 7) / 8;
    std::vector<char> packed(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(picture.height));
    in.read(packed.data(), static_cast<std::streamsize>(packed.size()));
    if (!in) return std::nullopt;
    picture.lit.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const auto byte = static_cast<unsigned char>(packed[static_cast<std::size_t>(y * rowBytes + x / 8)]);
            // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 of its row, shifted
            // right by 5.
            picture.lit[static_cast<std::size_t>(y * picture.width + x)] = (byte >> (7 - x % 8)) & 1;
        }
    }
    return picture;
}

// A set of pixels of the picture, one flag each.
using Mask = std::vector<std::uint8_t>;

// The lit pixels of the largest figure whose pixels touch, diagonals included.
Mask largestFigure(const Picture& picture) {
    const int width = picture.width;
    // Holds the number of the figure each pixel belongs to, or -1 while it has none; the number is
    // also the index into figureSizes.
    std::vector<int> figureOf(picture.lit.size(), -1);
    std::vector<std::size_t> figureSizes;
    std::vector<int> pending;
    for (int start = 0; start < static_cast<int>(picture.lit.size()); ++start) {
        if (!picture.lit[static_cast<std::size_t>(start)] || figureOf[static_cast<std::size_t>(start)] >= 0) continue;
        const int figure = static_cast<int>(figureSizes.size());
        figureSizes.push_back(0);
        // A pixel is marked when it is pushed, not when it is taken out, so it enters pending only
        // once and is counted only once. An explicit stack also spares the call stack on large
        // figures.
        figureOf[static_cast<std::size_t>(start)] = figure;
        pending.push_back(start);
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            ++figureSizes.back();
            const int x = at % width;
            const int y = at / width;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    // Without this test a neighbour left of column 0 would turn into the last
                    // pixel of the row above.
                    if (nx < 0 || ny < 0 || nx >= width || ny >= picture.height) continue;
                    const auto next = static_cast<std::size_t>(ny * width + nx);
                    if (!picture.lit[next] || figureOf[next] >= 0) continue;
                    figureOf[next] = figure;
                    pending.push_back(static_cast<int>(next));
                }
            }
        }
    }
    Mask mask(picture.lit.size(), 0);
    if (figureSizes.empty()) return mask;
    // max_element returns the first of equal sizes, so a tie goes to the figure met first, reading
    // from the top row down.
    const auto largest =
        static_cast<int>(std::distance(figureSizes.begin(), std::max_element(figureSizes.begin(), figureSizes.end())));
    for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = figureOf[i] == largest;
    return mask;
}

Box boundsOf(const Mask& mask, int width) {
    // Starts inside out, so the first set pixel replaces all four sides. An empty mask leaves
    // right at -1, which makeIcon takes as no outline.
    Box box{width, static_cast<int>(mask.size()) / width, -1, -1};
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (!mask[i]) continue;
        const int x = static_cast<int>(i) % width;
        const int y = static_cast<int>(i) / width;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
    return box;
}

// The country inside its box: every pixel that the outside cannot reach without crossing the
// outline, the outline itself included. The outside moves only straight, so the outline's
// diagonal steps hold it back.
Mask filledCountry(const Mask& outline, int width, const Box& box) {
    // The field is the box with a border one pixel wide on each side. The border holds no outline,
    // so the flood can start at its corner and get round a figure that touches the edges of its
    // box.
    const int fieldWidth = box.width() + 2;
    const int fieldHeight = box.height() + 2;
    const auto at = [fieldWidth](int x, int y) { return static_cast<std::size_t>(y * fieldWidth + x); };
    const auto onOutline = [&](int x, int y) {
        // Field position (1, 1) is the box's top left pixel, hence the shift by one.
        const int px = box.left + x - 1;
        const int py = box.top + y - 1;
        // Border positions must stop here: on a figure at the frame's edge they would index
        // another row or fall outside the mask.
        if (px < box.left || py < box.top || px > box.right || py > box.bottom) return false;
        return outline[static_cast<std::size_t>(py * width + px)] != 0;
    };
    Mask outside(static_cast<std::size_t>(fieldWidth * fieldHeight), 0);
    std::vector<std::pair<int, int>> pending{{0, 0}};
    outside[at(0, 0)] = 1;
    constexpr std::array<std::pair<int, int>, 4> steps{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (const auto& [dx, dy] : steps) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= fieldWidth || ny >= fieldHeight) continue;
            if (outside[at(nx, ny)] || onOutline(nx, ny)) continue;
            outside[at(nx, ny)] = 1;
            pending.emplace_back(nx, ny);
        }
    }
    Mask country(static_cast<std::size_t>(box.width() * box.height()), 0);
    for (int y = 0; y < box.height(); ++y) {
        // The result drops the border and is as wide as the box, no longer as wide as the frame.
        // Holes the flood cannot enter count as country.
        for (int x = 0; x < box.width(); ++x)
            country[static_cast<std::size_t>(y * box.width() + x)] = !outside[at(x + 1, y + 1)];
    }
    return country;
}

bool insideRoundedTile(double x, double y, double size, IconShape shape) {
    if (shape == IconShape::maskable) return true;
    const double radius = size * cornerRadiusPart;
    const double cx = std::clamp(x, radius, size - radius);
    const double cy = std::clamp(y, radius, size - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The icon as rows of grey and alpha. A frame-buffer pixel is shown pixelAspect times as tall as it is wide.
// The country's scale: on a tile its larger side fills the room inside the margin; on a maskable
// icon its corners stay inside the safe circle.
double countryScale(double shownWidth, double shownHeight, int size, IconShape shape) {
    if (shape == IconShape::maskable) {
        return 2 * size * (safeRadiusPart - safeMarginPart) / std::hypot(shownWidth, shownHeight);
    }
    return size * (1 - 2 * marginPart) / std::max(shownWidth, shownHeight);
}

std::vector<std::uint8_t> drawIcon(const Mask& country, const Box& box, double pixelAspect, int size, IconShape shape) {
    const double shownWidth = box.width();
    const double shownHeight = box.height() * pixelAspect;
    const double scale = countryScale(shownWidth, shownHeight, size, shape);
    const double offsetX = (size - shownWidth * scale) / 2;
    const double offsetY = (size - shownHeight * scale) / 2;
    const auto inCountry = [&](double x, double y) {
        const int column = static_cast<int>((x - offsetX) / scale);
        const int row = static_cast<int>((y - offsetY) / scale / pixelAspect);
        if (x < offsetX || y < offsetY || column >= box.width() || row >= box.height()) return false;
        return country[static_cast<std::size_t>(row * box.width() + column)] != 0;
    };
    constexpr int samples = samplesPerAxis * samplesPerAxis;
    constexpr int fullByte = 255;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size * size * channels));
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            int covered = 0;
            int litSamples = 0;
            for (int sy = 0; sy < samplesPerAxis; ++sy) {
                for (int sx = 0; sx < samplesPerAxis; ++sx) {
                    const double x = px + (sx + 0.5) / samplesPerAxis;
                    const double y = py + (sy + 0.5) / samplesPerAxis;
                    if (!insideRoundedTile(x, y, size, shape)) continue;
                    ++covered;
                    litSamples += inCountry(x, y);
                }
            }
            const auto mix = [&](std::uint8_t litPart, std::uint8_t darkPart) {
                if (covered == 0) return std::uint8_t{0};
                return static_cast<std::uint8_t>(
                    (litPart * litSamples + darkPart * (covered - litSamples) + covered / 2) / covered);
            };
            std::uint8_t* pixel = &pixels[static_cast<std::size_t>((py * size + px) * channels)];
            pixel[0] = mix(litGrey, screenBlackGrey);
            pixel[1] = static_cast<std::uint8_t>((covered * fullByte + samples / 2) / samples);
        }
    }
    return pixels;
}

// The icon as indexes into a palette of its (grey, alpha) pairs, the most common first, when it
// has few enough of them for one.
std::optional<std::string> palettePngOf(const std::vector<std::uint8_t>& pixels, int size) {
    constexpr std::size_t paletteSize = 256;
    constexpr int bitDepth = 8;
    constexpr std::uint8_t opaque = 255;
    const auto pairAt = [&](std::size_t i) { return pixels[i] << CHAR_BIT | pixels[i + 1]; };
    std::map<int, std::size_t> counts;
    for (std::size_t i = 0; i < pixels.size(); i += channels) ++counts[pairAt(i)];
    if (counts.size() > paletteSize) return std::nullopt;
    std::vector<std::pair<int, std::size_t>> entries(counts.begin(), counts.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::map<int, char> indexOf;
    PngPalette palette;
    for (const auto& [pair, count] : entries) {
        indexOf[pair] = static_cast<char>(indexOf.size());
        palette.colours.append(3, static_cast<char>(pair >> CHAR_BIT));
        palette.alphas += static_cast<char>(pair & opaque);
    }
    while (!palette.alphas.empty() && static_cast<std::uint8_t>(palette.alphas.back()) == opaque)
        palette.alphas.pop_back();
    std::string rows;
    for (std::size_t i = 0; i < pixels.size(); i += channels) {
        if (i % static_cast<std::size_t>(size * channels) == 0) rows += '\0';  // no filter
        rows += indexOf[pairAt(i)];
    }
    return encodePng(size, size, bitDepth, PngColour::palette, rows, palette);
}

// The icon's PNG file: its pixels as grey and alpha, or through a palette where that file is the
// smaller (the larger icons, with many pixels to few pairs). Either shows the same picture.
std::string pngOf(const std::vector<std::uint8_t>& pixels, int size) {
    constexpr int bitDepth = 8;
    std::string rows;
    const auto rowBytes = static_cast<std::size_t>(size * channels);
    for (int y = 0; y < size; ++y) {
        rows += '\0';  // no filter
        rows.append(reinterpret_cast<const char*>(&pixels[static_cast<std::size_t>(y) * rowBytes]), rowBytes);
    }
    std::string png = encodePng(size, size, bitDepth, PngColour::greyscaleWithAlpha, rows);
    const auto palettePng = palettePngOf(pixels, size);
    if (palettePng && palettePng->size() < png.size()) return *palettePng;
    return png;
}

std::optional<int> sizeIn(std::string_view text) {
    int size = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), size);
    // The whole text must be a number, so "64px" is refused, as is an empty argument.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    if (size < smallestSize || size > largestSize) return std::nullopt;
    return size;
}

int makeIcon(const std::string& framePath, const std::string& iconPath, int size, IconShape shape) {
    const auto frame = readPbm(framePath);
    if (!frame) {
        std::cerr << "korval-icon: " << framePath << " is not a binary PBM picture\n";
        return failureStatus;
    }
    const Mask outline = largestFigure(*frame);
    const Box box = boundsOf(outline, frame->width);
    if (box.right < 0) {
        std::cerr << "korval-icon: " << framePath << " shows no outline\n";
        return failureStatus;
    }
    const double pixelAspect =
        (static_cast<double>(shownHeight) / frame->height) / (static_cast<double>(shownWidth) / frame->width);
    const std::string png =
        pngOf(drawIcon(filledCountry(outline, frame->width, box), box, pixelAspect, size, shape), size);
    std::ofstream out(iconPath, std::ios::binary | std::ios::trunc);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) {
        std::cerr << "korval-icon: cannot write " << iconPath << '\n';
        return failureStatus;
    }
    return 0;
}

}  // namespace

}  // namespace korval

int main(int argc, char** argv) {
    constexpr int argumentCount = 4;
    const bool maskable = argc == argumentCount + 1 && std::string_view(argv[argumentCount]) == "maskable";
    const auto size = argc == argumentCount || maskable ? korval::sizeIn(argv[3]) : std::nullopt;
    if (!size) {
        std::cerr << "usage: korval-icon FRAME.pbm OUTPUT.png SIZE [maskable] (SIZE from 16 to 1024)\n";
        return korval::usageStatus;
    }
    return korval::makeIcon(argv[1], argv[2], *size, maskable ? korval::IconShape::maskable : korval::IconShape::tile);
}

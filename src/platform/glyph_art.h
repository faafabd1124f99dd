#pragma once
// Glyphs are drawn in the source as rows of 'X' (lit) and '.' (dark), one glyph for every
// printable character after the space, in code order; this turns such a drawing into rows of bits.

#include <array>
#include <cstddef>
#include <string_view>

namespace korval {

inline constexpr unsigned char firstGlyphCode = '!';
inline constexpr unsigned char lastGlyphCode = '~';
inline constexpr std::size_t glyphCount = lastGlyphCode - firstGlyphCode + 1u;

template <std::size_t Rows>
struct GlyphArt {
    char code;
    std::array<std::string_view, Rows> rows;
};

// Not constexpr: a drawing that reaches it cannot be read at compile time, and the build stops there
// with this call and its reason.
void drawingMistake(const char* reason);

// Checks the drawing at compile time and gives each glyph's rows, the leftmost drawn column in
// bit cellWidth - 1; the columns right of the drawn ones stay dark and space the characters.
template <typename RowBits, unsigned cellWidth, std::size_t drawnColumns, std::size_t Rows>
constexpr std::array<std::array<RowBits, Rows>, glyphCount> glyphsFromArt(
    const std::array<GlyphArt<Rows>, glyphCount>& art) {
    std::array<std::array<RowBits, Rows>, glyphCount> glyphs{};
    for (std::size_t i = 0; i < glyphCount; ++i) {
        if (static_cast<unsigned char>(art[i].code) != firstGlyphCode + i) drawingMistake("glyphs out of code order");
        for (std::size_t row = 0; row < Rows; ++row) {
            const std::string_view pixels = art[i].rows[row];
            if (pixels.size() != drawnColumns) drawingMistake("a glyph row of the wrong width");
            for (std::size_t column = 0; column < drawnColumns; ++column) {
                if (pixels[column] == 'X') {
                    glyphs[i][row] = static_cast<RowBits>(glyphs[i][row] | (1u << (cellWidth - 1 - column)));
                } else if (pixels[column] != '.') {
                    drawingMistake("a glyph pixel other than 'X' or '.'");
                }
            }
        }
    }
    return glyphs;
}

template <typename Glyph, std::size_t N>
Glyph glyphFor(const std::array<Glyph, N>& glyphs, unsigned char code) {
    if (code < firstGlyphCode || code > lastGlyphCode) return {};
    return glyphs[code - firstGlyphCode];
}

}  // namespace korval

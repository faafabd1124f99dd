#pragma once
// What the display holds: the pixels of a graphics mode and the 80x25 character grid of every mode.

#include <array>
#include <cstdint>
#include <vector>

namespace korval {

// The display modes of the PC's adapters, by their BIOS numbers.
enum class DisplayMode {
    text = 0,  // 80x25 characters
    graphics640x200 = 2,  // the colour adapter's one-colour graphics
    graphics720x348 = 3,  // the monochrome graphics adapter
};

inline constexpr int textRows = 25;
inline constexpr int textColumns = 80;

using TextCells = std::array<std::array<char, textColumns>, textRows>;

// The display: a 1-bit picture in graphics modes, the character grid in text mode.
struct DisplaySurface {
    DisplayMode mode = DisplayMode::text;
    int width = 0;  // pixels; 0 in text mode
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height bytes from the top-left, each 0 or 1
    // The character last written into each cell since the last clear, ' ' where none was.
    // In text mode this is what the screen shows; in graphics it shadows the drawn glyphs.
    TextCells textCells{};
    int textForeground = 7;
    int textBackground = 0;
    int cursorRow = 1;  // 1-based
    int cursorColumn = 1;
    bool cursorVisible = false;
    std::uint64_t changes = 0;  // counts every change, so a machine shows only a changed picture

    bool isGraphics() const { return mode != DisplayMode::text; }
    std::uint8_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

}  // namespace korval

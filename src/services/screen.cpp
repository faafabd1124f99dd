/*
 * Keeps the whole picture in display_, a grid of text cells plus one byte per graphics pixel, and
 * changes it through text, drawing and sprite calls. Text goes into the cells one character at a
 * time and, in graphics, is painted into the pixels as well, so a scroll has to move both. Drawing
 * calls turn world points into pixels through window_, whose scales come from the surface size; a
 * window must therefore be set after the mode, since a mode change drops it. Shapes may reach far
 * beyond the screen and are clipped, while sprites must lie wholly on it.
 */
#include "services/screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "services/ellipse_raster.h"
#include "services/flood_fill.h"
#include "services/line_raster.h"
#include "services/numbers.h"

namespace korval {

namespace {

constexpr int maxTextForeground = 31;
constexpr int maxTextBackground = 15;
constexpr int lastScrollingRow = 24;  // rows 1 to 24 scroll; row 25 stays
constexpr char blank = ' ';
constexpr char fieldPlace = '#';
constexpr char tooWideMark = '%';
constexpr int bitsPerByte = 8;
constexpr std::size_t spriteHeaderWords = 2;
// The 99 words after the width and height hold 198 bytes of pixel rows.
constexpr std::size_t spriteBytes = (SpriteImage::words - spriteHeaderWords) * 2;
// Pixel coordinates are held within this distance of the screen: further out a double no longer
// tells neighbouring pixels apart.
constexpr double farthestPixel = 4503599627370496.0;  // 2^52

constexpr DisplayModeInfo modeInfo(int width, int height, CellFont font, double circleAspect) {
    return {width, height, font, cellSize(font).width, cellSize(font).height, circleAspect};
}
// The last argument flattens circles for this mode's tall pixels: 120 pixels across go with 50
// down.
constexpr DisplayModeInfo mode640x200Info = modeInfo(640, 200, CellFont::cells8x8, 5.0 / 12.0);
constexpr DisplayModeInfo mode720x348Info = modeInfo(720, 348, CellFont::cells9x14, 0.75);

bool allowedColour(int colour, const char* operation, Runtime& runtime) {
    return runtime.allowed(colour == 0 || colour == 1, operation);
}

long long toPixelCoordinate(double v) {
    const double rounded = roundHalfEven(v);
    // The comparisons are negated so that NaN lands here as well. Converting NaN or a value beyond
    // the range of long long would be undefined, so the limits come before the cast.
    if (!(rounded > -farthestPixel)) return static_cast<long long>(-farthestPixel);
    if (!(rounded < farthestPixel)) return static_cast<long long>(farthestPixel);
    return static_cast<long long>(rounded);
}

// Rounds up to whole bytes: 8 pixels take 1 byte, 9 take 2.
std::size_t spriteRowBytes(int width) { return static_cast<std::size_t>(width + bitsPerByte - 1) / bitsPerByte; }

// The limit is on bytes, not on either side alone: 40 pixels make 5 bytes a row, so 39 rows (195
// bytes) fit and 40 rows (200) do not. A zero width or height needs no bytes and fits.
bool spriteFits(int width, int height) {
    return width >= 0 && height >= 0 && spriteRowBytes(width) * static_cast<std::size_t>(height) <= spriteBytes;
}

std::uint8_t spriteByte(const SpriteImage& image, std::size_t index) {
    const std::uint16_t word = image.data[spriteHeaderWords + index / 2];
    return static_cast<std::uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}

void setSpriteByte(SpriteImage& image, std::size_t index, std::uint8_t value) {
    std::uint16_t& word = image.data[spriteHeaderWords + index / 2];
    if (index % 2 == 0) {
        word = static_cast<std::uint16_t>((word & 0xFF00) | value);
    } else {
        word = static_cast<std::uint16_t>((word & 0x00FF) | (value << 8));
    }
}

bool spriteBit(const SpriteImage& image, int x, int y) {
    const std::size_t index =
        static_cast<std::size_t>(y) * spriteRowBytes(image.width()) + static_cast<std::size_t>(x / bitsPerByte);
    // Pixel 0 of a byte is its bit 7. For x = 10 the index picks the row's second byte and the
    // shift is 7 - 2 = 5.
    return (spriteByte(image, index) >> (bitsPerByte - 1 - x % bitsPerByte)) & 1;
}

// Literal text, then at least one place and nothing after the places.
bool isNumberFieldFormat(std::string_view format) {
    const std::size_t firstPlace = format.find(fieldPlace);
    return firstPlace != std::string_view::npos &&
           format.find_first_not_of(fieldPlace, firstPlace) == std::string_view::npos;
}

// The number's digits after the literal of a "Score :####" format.
std::string numberFieldText(std::string_view format, double n) {
    const std::size_t firstPlace = format.find(fieldPlace);
    // Relies on a format that isNumberFieldFormat has accepted: without a place, find gives npos
    // and this count would be meaningless.
    const std::size_t places = format.size() - firstPlace;
    const double rounded = roundHalfEven(n) + 0.0;  // + 0.0 turns -0 into 0
    // Room for the largest double, whose whole part has 309 digits, with a sign and the closing
    // zero.
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", rounded);
    const std::string number = digits;
    std::string text(format.substr(0, firstPlace));
    // Right-aligned in the places, a minus sign taking one of them. With "Score :####", 42 gives
    // two blanks and then 42, while 12345 gives "Score :%12345", longer than the format by two
    // characters.
    if (number.size() <= places) {
        text.append(places - number.size(), blank);
        text += number;
    } else {
        text += tooWideMark;
        text += number;
    }
    return text;
}

}  // namespace

const DisplayModeInfo& graphicsModeInfo(DisplayMode mode) {
    if (mode == DisplayMode::graphics640x200) return mode640x200Info;
    if (mode == DisplayMode::graphics720x348) return mode720x348Info;
    return mode720x348Info;
}

bool SpriteImage::pixel(int x, int y) const {
    // The size words are plain data and may claim more than the buffer holds, so spriteFits guards
    // the read as well as the bounds of x and y.
    if (x < 0 || y < 0 || x >= width() || y >= height() || !spriteFits(width(), height())) return false;
    return spriteBit(*this, x, y);
}

Screen::Screen(Platform& platform, Runtime& runtime) : platform_(platform), runtime_(runtime) {
    for (auto& row : display_.textCells) row.fill(blank);
    platform_.attachDisplay(display_);
}

void Screen::setDisplayMode(DisplayMode mode) {
    const bool known =
        mode == DisplayMode::text || mode == DisplayMode::graphics640x200 || mode == DisplayMode::graphics720x348;
    // An unknown mode is refused without asking the platform. Nothing has been altered yet, so the
    // old picture survives a refusal.
    if (!runtime_.allowed(known && platform_.offersDisplayMode(mode), "setDisplayMode")) return;
    display_.mode = mode;
    if (mode == DisplayMode::text) {
        // With no surface, isOnScreen is false for every point, which keeps setPixel from writing
        // in text mode.
        resizeSurface(0, 0);
    } else {
        const DisplayModeInfo& info = graphicsModeInfo(mode);
        resizeSurface(info.width, info.height);
    }
    for (auto& row : display_.textCells) row.fill(blank);
    display_.cursorRow = 1;
    display_.cursorColumn = 1;
    display_.cursorVisible = false;
    display_.textForeground = lightGrey;
    display_.textBackground = black;
    // The old scales were worked out from the former width and height and would misplace points on
    // the new surface. The watcher's aboutToClear is not called on this path.
    window_ = {};
    ++display_.changes;
}

void Screen::resizeSurface(int width, int height) {
    display_.width = width;
    display_.height = height;
    display_.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

void Screen::setColours(int foreground, int background) {
    // Colours can be set in text mode alone; a graphics mode refuses them whatever their values.
    if (!runtime_.allowed(!isGraphics() && foreground >= 0 && foreground <= maxTextForeground && background >= 0 &&
                              background <= maxTextBackground,
                          "setColours")) {
        return;
    }
    display_.textForeground = foreground;
    display_.textBackground = background;
    ++display_.changes;
}

void Screen::clearScreen() {
    // The colours, the cursor's visibility and the world window outlast a clear, unlike a mode
    // change.
    if (watcher_ != nullptr) watcher_->aboutToClear();
    std::fill(display_.pixels.begin(), display_.pixels.end(), 0);
    for (auto& row : display_.textCells) row.fill(blank);
    display_.cursorRow = 1;
    display_.cursorColumn = 1;
    ++display_.changes;
}

void Screen::moveTextCursor(int row, int column) {
    if (!runtime_.allowed(row >= 1 && row <= textRows && column >= 1 && column <= textColumns, "moveTextCursor"))
        return;
    display_.cursorRow = row;
    display_.cursorColumn = column;
    ++display_.changes;
}

void Screen::setCursorVisible(bool visible) {
    display_.cursorVisible = visible;
    ++display_.changes;
}

void Screen::writeText(std::string_view text) {
    // After a character in column 80 the cursor stands at column 81, which leaves 0 here.
    const int restOfRow = std::max(0, textColumns - display_.cursorColumn + 1);
    // A text that would be split by the row's end but fits on a whole row starts on the next one:
    // at column 75 there is room for 6, so 10 characters move down. A text longer than 80 starts
    // where the cursor is and wraps.
    if (text.size() > static_cast<std::size_t>(restOfRow) && text.size() <= static_cast<std::size_t>(textColumns))
        lineEnd();
    // Catches a text of more than 80 characters met at column 81. Taking the line end now, before
    // the position is noted, gives the watcher the cell where the text really begins.
    if (!text.empty() && display_.cursorColumn > textColumns) lineEnd();
    const int firstRow = display_.cursorRow;
    const int firstColumn = display_.cursorColumn;
    for (char c : text) putCharacter(c);
    ++display_.changes;
    // The row is the one at the start of writing; if the text scrolled the screen on its way, its
    // beginning now stands higher.
    if (watcher_ != nullptr) watcher_->textWritten(firstRow, firstColumn, text);
}

void Screen::putCharacter(char c) {
    // The wrap waits for the next character, so filling column 80 of row 24 does not scroll by
    // itself. Without this check the column index below would run past the row.
    if (display_.cursorColumn > textColumns) lineEnd();
    const int row = display_.cursorRow;
    const int column = display_.cursorColumn;
    // Every character takes a cell, a newline character included; line ends come only from
    // lineEnd.
    display_.textCells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = c;
    if (isGraphics()) drawGlyph(row, column, c);
    ++display_.cursorColumn;
}

// The whole cell: glyph pixels 1, the others 0; the screen's bottom edge cuts row 25 in mode 3.
void Screen::drawGlyph(int row, int column, char c) {
    const DisplayModeInfo& info = graphicsModeInfo(display_.mode);
    const int left = (column - 1) * info.cellWidth;
    const int top = (row - 1) * info.cellHeight;
    const auto pitch = static_cast<std::size_t>(display_.width);
    std::uint8_t* cellTopLeft =
        display_.pixels.data() + static_cast<std::size_t>(top) * pitch + static_cast<std::size_t>(left);
    // The last argument is the number of pixel rows left below the cell's top. In the 720x348 mode
    // row 25 starts at 24 * 14 = 336, leaving 12 of its 14 rows.
    paintGlyph(info.font, static_cast<unsigned char>(c), cellTopLeft, pitch, display_.height - top);
}

void Screen::writeNewLine() {
    lineEnd();
    ++display_.changes;
}

void Screen::lineEnd() {
    display_.cursorColumn = 1;
    // Row 25 is reached only by moveTextCursor. A line end there scrolls the rows above and puts
    // the cursor on row 24, leaving row 25 as it was.
    if (display_.cursorRow >= lastScrollingRow) {
        scrollTextUp();
        display_.cursorRow = lastScrollingRow;
    } else {
        ++display_.cursorRow;
    }
}

// Rows 2 to 24 move up one row, text and pixels alike; row 24 comes up blank.
void Screen::scrollTextUp() {
    auto& cells = display_.textCells;
    // The ranges overlap, which std::copy permits because the destination begins before the
    // source.
    std::copy(cells.begin() + 1, cells.begin() + lastScrollingRow, cells.begin());
    cells[lastScrollingRow - 1].fill(blank);
    if (!isGraphics()) return;
    const auto rowPixels =
        static_cast<std::size_t>(graphicsModeInfo(display_.mode).cellHeight) * static_cast<std::size_t>(display_.width);
    const auto scrolled = display_.pixels.begin();
    // Moves the pixels of 23 text rows up by one cell height, stopping where row 25 begins so that
    // its pixels stay put.
    std::copy(scrolled + static_cast<std::ptrdiff_t>(rowPixels),
              scrolled + static_cast<std::ptrdiff_t>(rowPixels * lastScrollingRow), scrolled);
    std::fill(scrolled + static_cast<std::ptrdiff_t>(rowPixels * (lastScrollingRow - 1)),
              scrolled + static_cast<std::ptrdiff_t>(rowPixels * lastScrollingRow), 0);
}

void Screen::writeNumberField(std::string_view format, double n) {
    // Checked before numberFieldText, which counts on finding a place in the format.
    if (!runtime_.allowed(isNumberFieldFormat(format), "writeNumberField")) return;
    writeText(numberFieldText(format, n));
}

void Screen::writeAt(int row, int column, std::string_view text) {
    moveTextCursor(row, column);
    setCursorVisible(false);
    writeText(text);
}

void Screen::writeNumberFieldAt(int row, int column, std::string_view format, double n) {
    moveTextCursor(row, column);
    setCursorVisible(false);
    writeNumberField(format, n);
}

void Screen::setWorldWindow(WorldPoint corner1, WorldPoint corner2, YAxis yAxis) {
    const double xMin = std::min(corner1.x, corner2.x);
    const double xMax = std::max(corner1.x, corner2.x);
    const double yMin = std::min(corner1.y, corner2.y);
    const double yMax = std::max(corner1.y, corner2.y);
    // The corners may come in either order, but two equal coordinates would make a scale divide by
    // zero.
    if (!runtime_.allowed(xMin != xMax && yMin != yMax, "setWorldWindow")) return;
    window_.set = true;
    window_.xMin = xMin;
    window_.yMin = yMin;
    // One less than the width, so that both edges land on pixels: for x from 0 to 320 on 640
    // pixels the scale is 639 / 320, and 320 maps to pixel 639, the last column.
    window_.scaleX = (display_.width - 1) / (xMax - xMin);
    window_.scaleY = (display_.height - 1) / (yMax - yMin);
    window_.yAxis = yAxis;
}

// In double precision: single precision gives the same pixel for every whole coordinate of the
// program's windows, and double keeps far-off points apart.
long long Screen::pixelX(double x) const {
    // Without a window, world coordinates are pixel coordinates, with y growing downwards.
    if (!window_.set) return toPixelCoordinate(x);
    return toPixelCoordinate((x - window_.xMin) * window_.scaleX);
}

long long Screen::pixelY(double y) const {
    if (!window_.set) return toPixelCoordinate(y);
    const double down = (y - window_.yMin) * window_.scaleY;
    if (window_.yAxis == YAxis::down) return toPixelCoordinate(down);
    // Counts from the bottom row: on 200 rows yMin maps to 199 and yMax to 0.
    return toPixelCoordinate((display_.height - 1) - down);
}

PixelPoint Screen::toPixel(WorldPoint p) const { return {pixelX(p.x), pixelY(p.y)}; }

bool Screen::isOnScreen(PixelPoint p) const {
    return p.x >= 0 && p.y >= 0 && p.x < display_.width && p.y < display_.height;
}

void Screen::setPixel(long long x, long long y, int colour) {
    // The clipping for callers such as drawCircle, whose points may lie anywhere; without it the
    // index below could leave the pixel array.
    if (!isOnScreen({x, y})) return;
    display_
        .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(display_.width) + static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(colour);
}

void Screen::plotLine(PixelPoint from, PixelPoint to, int colour) {
    forEachLinePixelOnScreen(from, to, display_.width, display_.height,
                             [&](long long x, long long y) { setPixel(x, y, colour); });
}

// The rectangle between the corners, both included, as far as it lies on the screen.
void Screen::fillPixels(PixelPoint corner1, PixelPoint corner2, int colour) {
    // Clipped before the loops, so a huge box costs no more than the screen. A box wholly outside
    // leaves an empty range: x from 700 to 900 on 640 columns gives left 700 and right 639.
    const long long left = std::max(std::min(corner1.x, corner2.x), 0LL);
    const long long right = std::min(std::max(corner1.x, corner2.x), static_cast<long long>(display_.width) - 1);
    const long long top = std::max(std::min(corner1.y, corner2.y), 0LL);
    const long long bottom = std::min(std::max(corner1.y, corner2.y), static_cast<long long>(display_.height) - 1);
    for (long long y = top; y <= bottom; ++y) {
        for (long long x = left; x <= right; ++x) setPixel(x, y, colour);
    }
}

void Screen::drawLine(WorldPoint from, WorldPoint to, int colour) {
    if (!allowedColour(colour, "drawLine", runtime_)) return;
    plotLine(toPixel(from), toPixel(to), colour);
    ++display_.changes;
}

void Screen::drawBox(WorldPoint corner1, WorldPoint corner2, int colour) {
    if (!allowedColour(colour, "drawBox", runtime_)) return;
    const PixelPoint a = toPixel(corner1);
    const PixelPoint b = toPixel(corner2);
    // The four edges are rectangles one pixel thick. They share their corners, which does no harm
    // because pixels are set, not flipped.
    fillPixels(a, {b.x, a.y}, colour);
    fillPixels({a.x, b.y}, b, colour);
    fillPixels(a, {a.x, b.y}, colour);
    fillPixels({b.x, a.y}, b, colour);
    ++display_.changes;
}

void Screen::fillBox(WorldPoint corner1, WorldPoint corner2, int colour) {
    if (!allowedColour(colour, "fillBox", runtime_)) return;
    fillPixels(toPixel(corner1), toPixel(corner2), colour);
    ++display_.changes;
}

void Screen::setPoint(WorldPoint p) {
    const PixelPoint pixel = toPixel(p);
    // A point off the screen is ignored without an error, and here the change count stays as it
    // was.
    if (!isOnScreen(pixel)) return;
    setPixel(pixel.x, pixel.y, 1);
    ++display_.changes;
}

void Screen::drawCircle(WorldPoint centre, double radius) {
    if (!isGraphics()) return;
    // Only the horizontal scale is used; the vertical radius follows from the mode's aspect, so a
    // window with unequal scales does not stretch the circle. With no window in the 640x200 mode,
    // radius 100 gives 100 across and 41.67, rounded to 42, down.
    const double across = radius * (window_.set ? window_.scaleX : 1.0);
    const double upAndDown = across * graphicsModeInfo(display_.mode).circleAspect;
    const PixelPoint c = toPixel(centre);
    forEachEllipsePixel(c.x, c.y, toPixelCoordinate(across), toPixelCoordinate(upAndDown),
                        [&](long long x, long long y) { setPixel(x, y, 1); });
    ++display_.changes;
}

void Screen::floodFill(WorldPoint seed) {
    const PixelPoint p = toPixel(seed);
    fillFromSeed(display_, p.x, p.y);
}

void Screen::captureImage(WorldPoint corner1, WorldPoint corner2, SpriteImage& image) {
    const PixelPoint a = toPixel(corner1);
    const PixelPoint b = toPixel(corner2);
    // With both corners on the screen, the narrowing to int below loses nothing. Both refusals
    // come before the image is touched, so it keeps its former contents.
    if (!runtime_.allowed(isOnScreen(a) && isOnScreen(b), "captureImage")) return;
    const int left = static_cast<int>(std::min(a.x, b.x));
    const int top = static_cast<int>(std::min(a.y, b.y));
    // Both corners belong to the image, so equal corners give one pixel.
    const int width = static_cast<int>(std::max(a.x, b.x)) - left + 1;
    const int height = static_cast<int>(std::max(a.y, b.y)) - top + 1;
    if (!runtime_.allowed(spriteFits(width, height), "captureImage")) return;
    // Clears what an earlier, larger capture left beyond the new rows.
    image.data.fill(0);
    image.data[0] = static_cast<std::uint16_t>(width);
    image.data[1] = static_cast<std::uint16_t>(height);
    const std::size_t rowBytes = spriteRowBytes(width);
    for (int y = 0; y < height; ++y) {
        for (std::size_t byte = 0; byte < rowBytes; ++byte) {
            std::uint8_t value = 0;
            for (int bit = 0; bit < bitsPerByte; ++bit) {
                const int x = static_cast<int>(byte) * bitsPerByte + bit;
                // Bits past the width are padding and stay 0: a width of 10 leaves 6 in each row's
                // second byte. Testing x first also avoids reading beyond the captured rectangle.
                const bool lit = x < width && display_.pixel(left + x, top + y) != 0;
                value = static_cast<std::uint8_t>((value << 1) | (lit ? 1 : 0));
            }
            setSpriteByte(image, static_cast<std::size_t>(y) * rowBytes + byte, value);
        }
    }
}

void Screen::putImage(WorldPoint topLeft, const SpriteImage& image) {
    const PixelPoint p = toPixel(topLeft);
    const int width = image.width();
    const int height = image.height();
    // An image that would cross an edge is refused whole, not clipped, which lets the loops index
    // the pixels without further checks. The size test comes first because the image's own words
    // supply width and height.
    if (!runtime_.allowed(spriteFits(width, height) && isOnScreen(p) && p.x + width <= display_.width &&
                              p.y + height <= display_.height,
                          "putImage")) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!spriteBit(image, x, y)) continue;
            auto& pixel = display_.pixels[static_cast<std::size_t>(p.y + y) * static_cast<std::size_t>(display_.width) +
                                          static_cast<std::size_t>(p.x + x)];
            // Flips the pixel between 0 and 1, so putting the same image at the same place twice
            // restores the picture. Zero bits in the image leave the background alone.
            pixel ^= 1;
        }
    }
    ++display_.changes;
}

}  // namespace korval

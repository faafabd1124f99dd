#pragma once
// The text and graphics screen: the 80x25 text mode and the 640x200 and 720x348 graphics, one
// colour on black, an 80x25 text grid over the graphics, drawing in world coordinates.

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "platform/screen_picture.h"
#include "services/errors.h"

namespace korval {

// Text-mode colours; a mode change sets light grey on black.
inline constexpr int lightGrey = 7;
inline constexpr int black = 0;

struct WorldPoint {
    double x = 0;
    double y = 0;
};

struct PixelPoint {
    long long x = 0;
    long long y = 0;
    bool operator==(const PixelPoint&) const = default;
};

enum class YAxis { up, down };

// A captured rectangle of pixels in a buffer of 101 16-bit words: the width and the height in
// pixels, then each pixel row in whole bytes, 1 bit a pixel, the leftmost in the highest bit.
// The bytes follow one another as in the PC's memory: byte 0 of the rows is the low byte of
// word 2, byte 1 its high byte, byte 2 the low byte of word 3, and so on.
struct SpriteImage {
    static constexpr std::size_t words = 101;
    std::array<std::uint16_t, words> data{};

    int width() const { return data[0]; }
    int height() const { return data[1]; }
    bool pixel(int x, int y) const;
};

struct DisplayModeInfo {
    int width;
    int height;
    CellFont font;
    int cellWidth;
    int cellHeight;
    double circleAspect;  // vertical radius over horizontal radius, in pixels
};

// The geometry of a graphics mode; text mode has none, and gets the larger mode's.
const DisplayModeInfo& graphicsModeInfo(DisplayMode mode);

// Follows what the program writes on the screen, for a machine's driver or a test that knows the
// program's screens by their texts.
class ScreenWatcher {
public:
    // After each text written, with the row and the column at which it began.
    virtual void textWritten(int /*row*/, int /*column*/, std::string_view /*text*/) {}
    // Before each clear, while the old screen still stands.
    virtual void aboutToClear() {}

protected:
    ~ScreenWatcher() = default;
};

class Screen {
public:
    // Its failures go to the run.
    Screen(Platform& platform, Runtime& runtime);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    const DisplaySurface& display() const { return display_; }
    // One watcher at a time; nullptr for none.
    void watch(ScreenWatcher* watcher) { watcher_ = watcher; }
    ScreenWatcher* watcher() const { return watcher_; }

    // A mode the display lacks fails with code 5 and changes nothing; a change clears the screen,
    // drops the world window and resets the colours.
    void setDisplayMode(DisplayMode mode);
    void setColours(int foreground, int background);
    void clearScreen();

    void moveTextCursor(int row, int column);
    void setCursorVisible(bool visible);
    void writeText(std::string_view text);
    void writeNewLine();
    // format is literal text then '#' places ("Score :####").
    void writeNumberField(std::string_view format, double n);
    // Places a text the way every screen does: cursor to row and column, cursor hidden, the text
    // written without a line end.
    void writeAt(int row, int column, std::string_view text);
    void writeNumberFieldAt(int row, int column, std::string_view format, double n);

    void setWorldWindow(WorldPoint corner1, WorldPoint corner2, YAxis yAxis);
    PixelPoint toPixel(WorldPoint p) const;

    void drawLine(WorldPoint from, WorldPoint to, int colour = 1);
    void drawBox(WorldPoint corner1, WorldPoint corner2, int colour = 1);
    void fillBox(WorldPoint corner1, WorldPoint corner2, int colour = 1);
    void setPoint(WorldPoint p);
    void drawCircle(WorldPoint centre, double radius);
    void floodFill(WorldPoint seed);
    void captureImage(WorldPoint corner1, WorldPoint corner2, SpriteImage& image);
    void putImage(WorldPoint topLeft, const SpriteImage& image);

private:
    bool isGraphics() const { return display_.isGraphics(); }
    long long pixelX(double x) const;
    long long pixelY(double y) const;
    void resizeSurface(int width, int height);
    void setPixel(long long x, long long y, int colour);
    void plotLine(PixelPoint from, PixelPoint to, int colour);
    void fillPixels(PixelPoint corner1, PixelPoint corner2, int colour);
    bool isOnScreen(PixelPoint p) const;
    void lineEnd();
    void scrollTextUp();
    void putCharacter(char c);
    void drawGlyph(int row, int column, char c);

    struct WorldWindow {
        bool set = false;
        double xMin = 0, yMin = 0;
        double scaleX = 1, scaleY = 1;
        YAxis yAxis = YAxis::up;
    };

    Platform& platform_;
    Runtime& runtime_;
    DisplaySurface display_;
    WorldWindow window_;
    ScreenWatcher* watcher_ = nullptr;
};

}  // namespace korval

#include "services/screen.h"

#include "services/errors.h"

namespace korval {

// Placeholder bodies until the screen service lands.
Screen::Screen(Platform& platform) : platform_(platform) {
    display_.textCells.fill({});
    for (auto& row : display_.textCells) row.fill(' ');
    platform_.attachDisplay(display_);
}
bool SpriteImage::pixel(int, int) const { return false; }
const DisplayModeInfo& graphicsModeInfo(int) { throw ServiceError{errorCode::illegalFunctionCall}; }
void Screen::setDisplayMode(int) {}
void Screen::setColours(int, int) {}
void Screen::clearScreen() {}
void Screen::moveTextCursor(int, int) {}
void Screen::setCursorVisible(bool) {}
void Screen::writeText(std::string_view) {}
void Screen::writeNewLine() {}
void Screen::writeNumberField(std::string_view, double) {}
void Screen::writeAt(int, int, std::string_view) {}
void Screen::writeNumberFieldAt(int, int, std::string_view, double) {}
void Screen::setWorldWindow(WorldPoint, WorldPoint, YAxis) {}
PixelPoint Screen::toPixel(WorldPoint) const { return {}; }
void Screen::drawLine(WorldPoint, WorldPoint, int) {}
void Screen::drawBox(WorldPoint, WorldPoint, int) {}
void Screen::fillBox(WorldPoint, WorldPoint, int) {}
void Screen::setPoint(WorldPoint) {}
void Screen::drawCircle(WorldPoint, double) {}
void Screen::floodFill(WorldPoint) {}
void Screen::captureImage(WorldPoint, WorldPoint, SpriteImage&) {}
void Screen::putImage(WorldPoint, const SpriteImage&) {}

}  // namespace korval

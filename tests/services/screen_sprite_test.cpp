/*
 * Checks capturing a part of the screen into a SpriteImage and putting it back. Tests draw a
 * shape, capture the rectangle around it and examine its size, pixels or packed words. Puts
 * combine with the screen by exclusive or, so a second put at the same place undoes the first.
 * Refused captures and puts are compared with a copy taken beforehand, since they must leave the
 * surface as it was.
 */
#include <gtest/gtest.h>

#include "screen_test_support.h"
#include "services/screen.h"
#include "support/display_modes.h"

namespace korval {
namespace {

using testing::expectRefused;
using testing::litCount;
using testing::sameSurface;
using testing::ScreenTest;

constexpr WorldPoint squareLow{175, 5175};
constexpr WorldPoint squareHigh{185, 5185};

// The bytes of the pixel rows that a sprite of this size uses.
int rowDataBytes(const SpriteImage& image) { return (image.width() + 7) / 8 * image.height(); }

// Draws both diagonals of the square and captures it. The caller must have set the mode and the
// map window first, and the strokes stay lit on the screen afterwards.
SpriteImage captureCross(ScreenTest& t) {
    t.screen.drawLine(squareLow, squareHigh);
    t.screen.drawLine({175, 5185}, {185, 5175});
    SpriteImage cross;
    t.screen.captureImage(squareLow, squareHigh, cross);
    return cross;
}

TEST(ScreenSprites, TheSquareAroundATownHasTheModesSize) {
    struct Case {
        DisplayMode mode;
        int width, height, bytes;
    };
    for (const Case c : {Case{mode720x348, 14, 13, 30}, Case{mode640x200, 12, 8, 20}}) {
        ScreenTest t;
        t.screen.setDisplayMode(c.mode);
        t.setMapWindow();
        const SpriteImage cross = captureCross(t);
        EXPECT_EQ(cross.width(), c.width) << c.mode;
        EXPECT_EQ(cross.height(), c.height) << c.mode;
        // The 4 bytes are the two leading words that hold width and height: 4 + 26 = 30 at 720x348
        // and 4 + 2 × 8 = 20 at 640x200.
        EXPECT_EQ(4 + rowDataBytes(cross), c.bytes) << c.mode;
        // The strokes run corner to corner.
        EXPECT_TRUE(cross.pixel(0, 0)) << c.mode;
        EXPECT_TRUE(cross.pixel(c.width - 1, 0)) << c.mode;
        EXPECT_TRUE(cross.pixel(0, c.height - 1)) << c.mode;
        EXPECT_TRUE(cross.pixel(c.width - 1, c.height - 1)) << c.mode;
        EXPECT_FALSE(cross.pixel(c.width / 2, 0)) << c.mode;
        // A column past the width reads as unlit instead of reaching into the next row's bits.
        EXPECT_FALSE(cross.pixel(c.width, 0)) << c.mode;
    }
}

TEST(ScreenSprites, TheDotHoldsTheFilledEllipse) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    t.setMapWindow();
    t.screen.drawCircle({180, 5180}, 4.5);
    t.screen.floodFill({180, 5180});
    SpriteImage dot;
    t.screen.captureImage(squareLow, squareHigh, dot);
    int lit = 0;
    for (int y = 0; y < dot.height(); ++y) {
        for (int x = 0; x < dot.width(); ++x) lit += dot.pixel(x, y);
    }
    // Equal counts mean that the whole shape lies inside the captured square and that the fill did
    // not leak out of the circle.
    EXPECT_EQ(lit, litCount(t.surface()));
    // Centre (25, 36) is column 6, row 6 of the square from (19, 30).
    EXPECT_TRUE(dot.pixel(6, 6));
    EXPECT_TRUE(dot.pixel(0, 6));
    // The radius of 4.5 units is 4.5 × 719 / 570 = 5.7 pixels, so the dot reaches 6 columns to
    // either side of column 6, and column 13 stays dark.
    EXPECT_TRUE(dot.pixel(12, 6));
    EXPECT_FALSE(dot.pixel(13, 6));
    EXPECT_FALSE(dot.pixel(6, 1));
}

// Byte 0 of the rows is the low byte of word 2, the leftmost pixel its highest bit.
TEST(ScreenSprites, RowsArePackedByteAfterByte) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    // No window is set, so these coordinates are pixels.
    t.screen.setPoint({10, 20});  // row 0, pixel 0
    t.screen.setPoint({25, 20});  // row 0, pixel 15
    t.screen.setPoint({18, 21});  // row 1, pixel 8
    SpriteImage image;
    t.screen.captureImage({10, 20}, {25, 21}, image);
    EXPECT_EQ(image.data[0], 16);
    EXPECT_EQ(image.data[1], 2);
    // Pixel 0 sets the top bit of byte 0 (0x80) and pixel 15 the lowest bit of byte 1 (0x01). With
    // the low byte first, the word is 0x0180.
    EXPECT_EQ(image.data[2], 0x0180);
    EXPECT_EQ(image.data[3], 0x8000);
    EXPECT_EQ(image.data[4], 0);
}

TEST(ScreenSprites, ASecondPutRestoresTheScreen) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    t.setMapWindow();
    const SpriteImage cross = captureCross(t);
    // Removes the strokes that captureCross left behind.
    t.screen.clearScreen();
    // The put covers pixel columns 177 to 190 and this box ends at 189, so the cross meets both
    // lit and dark pixels.
    t.screen.fillBox({300, 5000}, {310, 5100});
    const auto background = t.surface().pixels;
    const WorldPoint at{300, 5060};
    t.screen.putImage(at, cross);
    const PixelPoint topLeft = t.screen.toPixel(at);
    for (int y = 0; y < cross.height(); ++y) {
        for (int x = 0; x < cross.width(); ++x) {
            const auto index = static_cast<std::size_t>(topLeft.y + y) * 720 + static_cast<std::size_t>(topLeft.x + x);
            EXPECT_EQ(t.surface().pixels[index], background[index] ^ (cross.pixel(x, y) ? 1 : 0)) << x << ", " << y;
        }
    }
    // Without this check, a put that drew nothing would also pass the restore test below.
    EXPECT_NE(t.surface().pixels, background);
    t.screen.putImage(at, cross);
    EXPECT_EQ(t.surface().pixels, background);
}

TEST(ScreenSprites, APutNotWhollyOnTheScreenIsRefusedAndDrawsNothing) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    t.screen.fillBox({0, 0}, {13, 9});
    SpriteImage block;
    t.screen.captureImage({0, 0}, {13, 9}, block);
    const DisplaySurface before = t.surface();
    // The block is 14 by 10 pixels. At x = 627 it would need column 640, and at y = 191 row 200,
    // each one past the last.
    for (WorldPoint at :
         {WorldPoint{627, 0}, WorldPoint{0, 191}, WorldPoint{-1, 0}, WorldPoint{0, -1}, WorldPoint{1e9, 0}}) {
        expectRefused([&] { t.screen.putImage(at, block); });
        EXPECT_TRUE(sameSurface(t.surface(), before)) << at.x << ", " << at.y;
    }
    // The last position that fits: 626 + 13 = 639 and 190 + 9 = 199.
    t.screen.putImage({626, 190}, block);
    EXPECT_TRUE(t.surface().pixel(639, 199));
}

TEST(ScreenSprites, RefusedCapturesLeaveScreenAndImageAlone) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics640x200);
    t.screen.fillBox({0, 0}, {20, 20});
    SpriteImage image;
    // A nonzero pattern makes a partial write by a refused capture visible.
    image.data.fill(0x5A5A);
    const SpriteImage original = image;
    const DisplaySurface before = t.surface();
    struct Corners {
        WorldPoint a, b;
    };
    const Corners refused[] = {
        {{0, 0}, {640, 10}},  // a corner off the screen
        {{-1, 0}, {10, 10}},  {{0, 0}, {10, 200}},
        {{0, 0}, {39, 39}},  // 5 bytes a row for 40 rows: more than 99 words hold
        {{0, 0}, {639, 199}},
    };
    for (const Corners& c : refused) {
        expectRefused([&] { t.screen.captureImage(c.a, c.b, image); });
        EXPECT_EQ(image.data, original.data);
        EXPECT_TRUE(sameSurface(t.surface(), before));
    }
    // The largest that fits: 198 bytes.
    t.screen.captureImage({0, 0}, {15, 98}, image);
    EXPECT_EQ(image.height(), 99);
    EXPECT_TRUE(image.pixel(15, 20));
}

TEST(ScreenSprites, APutOfAnImpossibleImageIsRefused) {
    ScreenTest t;
    t.screen.setDisplayMode(DisplayMode::graphics720x348);
    SpriteImage image;
    // A size of 200 by 200 needs 25 × 200 = 5000 bytes, far more than the image holds, so both the
    // put and pixel() must reject it before reading that far.
    image.data[0] = 200;
    image.data[1] = 200;
    const DisplaySurface before = t.surface();
    expectRefused([&] { t.screen.putImage({0, 0}, image); });
    EXPECT_TRUE(sameSurface(t.surface(), before));
    EXPECT_FALSE(image.pixel(0, 0));
}

}  // namespace
}  // namespace korval

#include "machines/desktop/picture_scaler.h"

#include <gtest/gtest.h>

#include "machines/desktop/sdl_display.h"

namespace korval {
namespace {

struct Size {
    int width;
    int height;
};

TEST(PictureScaler, ShowsA4To3PictureLetterboxedInAnyWindow) {
    struct Case {
        Size window;
        PictureArea area;
    };
    const Case cases[] = {
        {{800, 600}, {0, 0, 800, 600}},
        {{1920, 1080}, {240, 0, 1440, 1080}},
        {{1000, 1000}, {0, 125, 1000, 750}},
        {{641, 480}, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        const PictureArea area = pictureAreaIn(c.window.width, c.window.height);
        EXPECT_EQ(area.x, c.area.x);
        EXPECT_EQ(area.y, c.area.y);
        EXPECT_EQ(area.width, c.area.width);
        EXPECT_EQ(area.height, c.area.height);
    }
}

// Every source row (or column) gets the same share of the target, give or take one blended row,
// in the picture's both modes, the text picture and sizes around whole factors.
TEST(PictureScaler, GivesEverySourceRowTheSameThickness) {
    for (const int source : {200, 348, 350, 640, 720}) {
        for (const int target :
             {source - 1, source, source + 1, 2 * source - 1, 2 * source + 7, 600, 768, 1080, 1440}) {
            SCOPED_TRACE(std::to_string(source) + " to " + std::to_string(target));
            const auto taps = scaleTaps(source, target);
            ASSERT_EQ(taps.size(), static_cast<std::size_t>(target));
            std::vector<double> share(static_cast<std::size_t>(source), 0.0);
            for (const ScaleTap& tap : taps) {
                ASSERT_GE(tap.first, 0);
                ASSERT_LT(tap.second, source);
                ASSERT_LE(tap.first, tap.second);
                share[static_cast<std::size_t>(tap.first)] += 1.0 - tap.secondWeight / double(ScaleTap::fullWeight);
                share[static_cast<std::size_t>(tap.second)] += tap.secondWeight / double(ScaleTap::fullWeight);
            }
            if (target < source) continue;  // shrinking drops rows; only the counts are checked
            const double even = static_cast<double>(target) / source;
            for (std::size_t row = 0; row < share.size(); ++row) EXPECT_NEAR(share[row], even, 1.0) << row;
        }
    }
}

TEST(PictureScaler, KeepsWholeFactorsCrisp) {
    // 200 rows in 600: three plain copies each, nothing blended.
    for (const ScaleTap& tap : scaleTaps(200, 600)) EXPECT_EQ(tap.secondWeight, 0);
    // 348 rows in 768: twice each, then smoothly; at most one blended row between two source rows.
    const auto taps = scaleTaps(348, 768);
    int blendedInARow = 0;
    for (const ScaleTap& tap : taps) {
        blendedInARow = tap.secondWeight == 0 ? 0 : blendedInARow + 1;
        EXPECT_LE(blendedInARow, 1);
    }
}

std::uint32_t mapped(Rgb c) { return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue; }

// A small frame buffer drawn into a window of another shape: black letterbox untouched, lit
// pixels in the phosphor's colour, dark ones black.
TEST(PictureScaler, DrawsLitPixelsInThePhosphorColour) {
    constexpr int sourceWidth = 8;
    constexpr int sourceHeight = 4;
    std::vector<std::uint8_t> source(sourceWidth * sourceHeight, 0);
    for (int x = 0; x < sourceWidth / 2; ++x) source[static_cast<std::size_t>(x)] = 1;  // top-left quarter row lit

    for (const Phosphor& phosphor : phosphors) {
        const Rgb lit = phosphor.lit;
        const Palette palette = paletteTowards(lit, mapped);
        EXPECT_EQ(palette.front(), 0u);
        EXPECT_EQ(palette.back(), mapped(lit));

        constexpr int windowWidth = 40;
        constexpr int windowHeight = 24;
        constexpr std::uint32_t untouched = 0xDEADBEEF;
        std::vector<std::uint32_t> window(windowWidth * windowHeight, untouched);
        PictureScaler scaler;
        EXPECT_TRUE(scaler.fit(sourceWidth, sourceHeight, windowWidth, windowHeight));
        EXPECT_FALSE(scaler.fit(sourceWidth, sourceHeight, windowWidth, windowHeight));
        const PictureArea area = scaler.area();
        EXPECT_EQ(area.width, 32);
        EXPECT_EQ(area.x, 4);
        scaler.draw(source.data(), palette, window.data(), windowWidth);

        const auto at = [&](int x, int y) { return window[static_cast<std::size_t>(y * windowWidth + x)]; };
        for (int y = 0; y < windowHeight; ++y) {
            EXPECT_EQ(at(0, y), untouched);
            EXPECT_EQ(at(windowWidth - 1, y), untouched);
        }
        // 4 rows in 24 are 6 each, 8 columns in 32 are 4 each: exact, so no blending.
        EXPECT_EQ(at(area.x, 0), mapped(lit));
        EXPECT_EQ(at(area.x + 15, 5), mapped(lit));
        EXPECT_EQ(at(area.x + 16, 0), 0u);
        EXPECT_EQ(at(area.x, 6), 0u);
    }
}

TEST(PictureScaler, BlendsTheEdgeBetweenLitAndDarkRows) {
    // 2 rows in 3: the middle row lies between them, half the phosphor's brightness.
    const auto taps = scaleTaps(2, 3);
    EXPECT_EQ(taps[0].first, 0);
    EXPECT_EQ(taps[0].secondWeight, 0);
    EXPECT_EQ(taps[1].first, 0);
    EXPECT_EQ(taps[1].second, 1);
    EXPECT_EQ(taps[1].secondWeight, ScaleTap::fullWeight / 2);
    EXPECT_EQ(taps[2].first, 1);
}

}  // namespace
}  // namespace korval

namespace korval {
namespace {

// Drawing only the rows that changed leaves the window as drawing everything would.
TEST(PictureScaler, RedrawsChangedRowsAsAWholeDrawWould) {
    constexpr int sourceWidth = 72;
    constexpr int sourceHeight = 35;
    constexpr int windowWidth = 250;
    constexpr int windowHeight = 190;
    std::vector<std::uint8_t> source(sourceWidth * sourceHeight, 0);
    for (std::size_t i = 0; i < source.size(); i += 7) source[i] = 1;
    const Palette palette = paletteTowards(Rgb{255, 255, 255}, mapped);
    PictureScaler scaler;
    scaler.fit(sourceWidth, sourceHeight, windowWidth, windowHeight);
    std::vector<std::uint32_t> window(windowWidth * windowHeight, 0);
    scaler.draw(source.data(), palette, window.data(), windowWidth);

    for (int x = 10; x < 40; ++x) source[static_cast<std::size_t>(20 * sourceWidth + x)] ^= 1;
    source[static_cast<std::size_t>(21 * sourceWidth + 3)] ^= 1;
    const RowSpan drawn = scaler.draw(source.data(), palette, window.data(), windowWidth, RowSpan{20, 21});
    std::vector<std::uint32_t> whole(windowWidth * windowHeight, 0);
    scaler.draw(source.data(), palette, whole.data(), windowWidth);
    EXPECT_EQ(window, whole);
    // 35 rows in 187 (of 190, kept 4:3): rows 20 and 21 and their blends with their neighbours.
    EXPECT_GE(drawn.first, scaler.area().y + 20 * 187 / 35 - 1);
    EXPECT_LE(drawn.last, scaler.area().y + 22 * 187 / 35 + 1);
    EXPECT_LE(drawn.first, drawn.last);
}

}  // namespace
}  // namespace korval

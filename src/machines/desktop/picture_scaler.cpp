/*
 * Scales a picture of brightness levels into a window, centred and in a fixed shape, blending only
 * where a target pixel straddles two source pixels. fit must come before draw: it works out the
 * area and, for each target column and row, which source pixels to take and in what proportion.
 * draw then blends across into two row buffers, blends those down, and looks the result up in the
 * palette.
 */
#include "machines/desktop/picture_scaler.h"

#include <algorithm>
#include <cmath>

namespace korval {

PictureArea pictureAreaIn(int windowWidth, int windowHeight) {
    PictureArea area;
    // Comparing cross products avoids rounding, and long long keeps them from overflowing. A
    // window wider than the shape is limited by its height, any other by its width.
    if (static_cast<long long>(windowWidth) * pictureShapeHeight >
        static_cast<long long>(windowHeight) * pictureShapeWidth) {
        area.height = windowHeight;
        area.width = windowHeight * pictureShapeWidth / pictureShapeHeight;
    } else {
        area.width = windowWidth;
        area.height = windowWidth * pictureShapeHeight / pictureShapeWidth;
    }
    area.x = (windowWidth - area.width) / 2;
    area.y = (windowHeight - area.height) / 2;
    return area;
}

// sourceSize must be above 0; a targetSize of 0 gives no taps. Scaling 2 pixels to 5 has factor 2,
// between 4 and span 0.8. Target 2 covers 1.6 to 2.4, so half of it lies beyond the edge at 2: it
// takes source pixels 0 and 1 at half weight each. The other four take a single pixel.
std::vector<ScaleTap> scaleTaps(int sourceSize, int targetSize) {
    // At least 1 even when the picture shrinks, since the taps divide by it.
    const int factor = std::max(1, targetSize / sourceSize);
    const int between = sourceSize * factor;  // the size after the whole-factor step
    const double span = static_cast<double>(between) / targetSize;
    std::vector<ScaleTap> taps(static_cast<std::size_t>(targetSize));
    for (int target = 0; target < targetSize; ++target) {
        // The target pixel covers [start, end) of the whole-factor picture; it blends only where
        // it straddles the edge between two of its pixels, by how much lies beyond the edge.
        const double start = target * span;
        const double end = start + span;
        // Both limits keep the taps inside the source at its far end, where there is no next
        // pixel.
        const int lower = std::min(static_cast<int>(std::floor(start)), between - 1);
        const int upper = std::min(lower + 1, between - 1);
        const double beyond = std::clamp((end - upper) / span, 0.0, 1.0);
        ScaleTap& tap = taps[static_cast<std::size_t>(target)];
        tap.first = lower / factor;
        tap.second = upper / factor;
        // Two neighbours of the enlarged picture often come from one source pixel. Weight 0 then
        // marks that there is nothing to blend, which draw uses as a shortcut.
        tap.secondWeight = tap.first == tap.second ? 0 : static_cast<int>(std::lround(beyond * ScaleTap::fullWeight));
    }
    return taps;
}

// Returns false when nothing changed and the taps still hold. After true, what was drawn before no
// longer matches the layout.
bool PictureScaler::fit(int sourceWidth, int sourceHeight, int windowWidth, int windowHeight) {
    if (sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_ && windowWidth == windowWidth_ &&
        windowHeight == windowHeight_) {
        return false;
    }
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    area_ = pictureAreaIn(windowWidth, windowHeight);
    columns_ = scaleTaps(sourceWidth, area_.width);
    rows_ = scaleTaps(sourceHeight, area_.height);
    upperRow_.assign(columns_.size(), 0);
    lowerRow_.assign(columns_.size(), 0);
    return true;
}

// The sums are left multiplied by fullWeight, so a source level of 1 becomes fullWeight. The
// palette is indexed on this finer scale, which gives it entries between the source levels.
void PictureScaler::blendRow(const std::uint8_t* sourceRow, std::vector<std::uint16_t>& row) const {
    for (std::size_t x = 0; x < columns_.size(); ++x) {
        const ScaleTap& tap = columns_[x];
        row[x] = static_cast<std::uint16_t>(sourceRow[tap.first] * (ScaleTap::fullWeight - tap.secondWeight) +
                                            sourceRow[tap.second] * tap.secondWeight);
    }
}

// A negative sourceRows.last means down to the last source row. windowPitch counts pixels, not
// bytes, as it is added to a 32-bit pointer. The result is in window rows, with first above last
// when nothing was drawn.
RowSpan PictureScaler::draw(const std::uint8_t* source, const Palette& palette, std::uint32_t* window, int windowPitch,
                            RowSpan sourceRows) {
    const int lastSourceRow = sourceRows.last < 0 ? sourceHeight_ - 1 : sourceRows.last;
    const auto showsChangedRow = [&](const ScaleTap& tap) {
        return tap.second >= sourceRows.first && tap.first <= lastSourceRow;
    };
    RowSpan drawn{area_.y + static_cast<int>(rows_.size()), area_.y - 1};
    const auto sourceRow = [&](int y) { return source + static_cast<std::ptrdiff_t>(y) * sourceWidth_; };
    const auto targetRow = [&](std::size_t y) {
        return window + static_cast<std::ptrdiff_t>(area_.y + static_cast<int>(y)) * windowPitch + area_.x;
    };
    // The source rows the two buffers hold, -1 for none. They start empty on each call because the
    // picture may have changed since the last one.
    int upperSource = -1;
    int lowerSource = -1;
    for (std::size_t y = 0; y < rows_.size(); ++y) {
        const ScaleTap& tap = rows_[y];
        if (!showsChangedRow(tap)) continue;
        drawn.first = std::min(drawn.first, area_.y + static_cast<int>(y));
        drawn.last = area_.y + static_cast<int>(y);
        std::uint32_t* out = targetRow(y);
        // A row that takes from the source as the row above it did is a copy of it.
        if (y > 0 && tap.first == rows_[y - 1].first && tap.second == rows_[y - 1].second &&
            tap.secondWeight == rows_[y - 1].secondWeight) {
            // The row above has the same taps, so it passed the same test for changed rows and was
            // already drawn in this call.
            std::copy_n(targetRow(y - 1), columns_.size(), out);
            continue;
        }
        // Consecutive target rows mostly share their source rows, so each is blended across once.
        if (tap.first != upperSource) {
            // Moving down the picture, the old lower row often becomes the upper one; swapping
            // saves blending it again. The lower buffer then holds the old upper row, so it is
            // marked empty.
            if (tap.first == lowerSource) {
                std::swap(upperRow_, lowerRow_);
                lowerSource = -1;
            } else {
                blendRow(sourceRow(tap.first), upperRow_);
            }
            upperSource = tap.first;
        }
        if (tap.secondWeight == 0) {
            for (std::size_t x = 0; x < columns_.size(); ++x) out[x] = palette[upperRow_[x]];
            continue;
        }
        if (tap.second != lowerSource) {
            blendRow(sourceRow(tap.second), lowerRow_);
            lowerSource = tap.second;
        }
        for (std::size_t x = 0; x < columns_.size(); ++x) {
            // The division brings the sum back to the palette's scale. With source levels 1 above
            // and 0 below at half weight each, the index is half of fullWeight, midway between the
            // entries for 0 and 1.
            const int level =
                (upperRow_[x] * (ScaleTap::fullWeight - tap.secondWeight) + lowerRow_[x] * tap.secondWeight) /
                ScaleTap::fullWeight;
            out[x] = palette[static_cast<std::size_t>(level)];
        }
    }
    return drawn;
}

}  // namespace korval

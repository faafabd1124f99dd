/*
 * Fills by whole horizontal runs: a seed is taken from the stack, widened left and right up to a
 * lit pixel or the edge, and lit, and then the rows above and below are searched for new seeds.
 * Lit pixels are both the border and the mark of finished work, so no separate record of visited
 * pixels is kept.
 */
#include "services/flood_fill.h"

#include <vector>

namespace korval {

namespace {

struct Seed {
    int x;
    int y;
};

class SpanFiller {
public:
    explicit SpanFiller(DisplaySurface& surface) : surface_(surface) {}

    void fill(int x, int y) {
        seeds_.push_back({x, y});
        while (!seeds_.empty()) {
            const Seed seed = seeds_.back();
            seeds_.pop_back();
            // Different spans may push seeds into the same run, so a seed can already be lit when
            // its turn comes.
            if (isLit(seed.x, seed.y)) continue;
            fillSpan(seed);
        }
    }

private:
    bool isLit(int x, int y) const { return surface_.pixel(x, y) != 0; }

    void fillSpan(Seed seed) {
        int left = seed.x;
        while (left > 0 && !isLit(left - 1, seed.y)) --left;
        int right = seed.x;
        while (right + 1 < surface_.width && !isLit(right + 1, seed.y)) ++right;
        for (int x = left; x <= right; ++x) light(x, seed.y);
        if (seed.y > 0) pushRunsOf(seed.y - 1, left, right);
        if (seed.y + 1 < surface_.height) pushRunsOf(seed.y + 1, left, right);
    }

    // One seed for every run of unlit pixels of row y between left and right.
    void pushRunsOf(int y, int left, int right) {
        bool inRun = false;
        for (int x = left; x <= right; ++x) {
            const bool unlit = !isLit(x, y);
            // For pixels 0 0 1 0, seeds go in at the first and the fourth; fillSpan later widens
            // them, beyond left and right if need be.
            if (unlit && !inRun) seeds_.push_back({x, y});
            inRun = unlit;
        }
    }

    void light(int x, int y) {
        surface_.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(surface_.width) +
                        static_cast<std::size_t>(x)] = 1;
    }

    DisplaySurface& surface_;
    std::vector<Seed> seeds_;
};

}  // namespace

void fillFromSeed(DisplaySurface& surface, long long x, long long y) {
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
    if (surface.pixel(static_cast<int>(x), static_cast<int>(y)) != 0) return;
    SpanFiller(surface).fill(static_cast<int>(x), static_cast<int>(y));
    ++surface.changes;
}

}  // namespace korval

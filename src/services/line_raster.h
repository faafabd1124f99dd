#pragma once
// The pixels of a straight line between two pixel points, visited only where they lie on a
// width x height screen, so a line with far-off ends costs no more than one across the screen.

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "services/screen.h"

namespace korval {

__extension__ using WideInt = __int128;

// Rounds numerator / denominator (denominator > 0) to the nearest integer, a half upwards.
inline long long roundedQuotient(WideInt numerator, WideInt denominator) {
    const WideInt twice = 2 * numerator + denominator;
    const WideInt doubled = 2 * denominator;
    WideInt quotient = twice / doubled;
    if (twice % doubled != 0 && twice < 0) --quotient;
    return static_cast<long long>(quotient);
}

// Along the longer axis every coordinate from one end to the other gets one pixel; across it the
// coordinate is that of the exact line, rounded. Both ends are included, and the line from a to b
// has the same pixels as the line from b to a.
template <typename Plot>
void forEachLinePixelOnScreen(PixelPoint a, PixelPoint b, long long width, long long height, Plot plot) {
    const bool alongX = std::llabs(b.x - a.x) >= std::llabs(b.y - a.y);
    auto major = [alongX](PixelPoint p) { return alongX ? p.x : p.y; };
    auto minor = [alongX](PixelPoint p) { return alongX ? p.y : p.x; };
    if (major(a) > major(b)) std::swap(a, b);
    const long long majorLimit = alongX ? width : height;
    const long long minorLimit = alongX ? height : width;
    const long long first = std::max(major(a), 0LL);
    const long long last = std::min(major(b), majorLimit - 1);
    const WideInt run = static_cast<WideInt>(major(b)) - major(a);
    const WideInt rise = static_cast<WideInt>(minor(b)) - minor(a);
    for (long long m = first; m <= last; ++m) {
        const long long n = run == 0 ? minor(a) : minor(a) + roundedQuotient((m - major(a)) * rise, run);
        if (n < 0 || n >= minorLimit) continue;
        if (alongX) {
            plot(m, n);
        } else {
            plot(n, m);
        }
    }
}

}  // namespace korval

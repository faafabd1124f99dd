/*
 * Polls the platform before each look at its tick count, then gives the count as seconds or waits
 * for it to change.
 */
#include "services/clock.h"

#include <cmath>

#include "services/errors.h"
#include "services/numbers.h"

namespace korval {

namespace {
constexpr double longestTickDelay = secondsPerDay;
}

float Clock::clockSeconds() {
    platform_.poll();
    return static_cast<float>(platform_.clockTicks() * secondsPerClockTick);
}

void Clock::tickDelay(double seconds) {
    // NaN fails both comparisons, so it is refused too.
    if (!allowed(seconds >= 0 && seconds <= longestTickDelay, "tickDelay")) return;
    const double changesWanted = roundHalfEven(seconds * clockTicksPerSecond);
    double changesSeen = 0;
    platform_.poll();
    std::uint32_t lastTick = platform_.clockTicks();
    // Counting changes instead of aiming at a target tick survives the return to 0 at midnight;
    // 0.5 s is 9.10 ticks, so 9 changes.
    while (changesSeen < changesWanted) {
        platform_.poll();
        const std::uint32_t tick = platform_.clockTicks();
        if (tick != lastTick) {
            ++changesSeen;
            lastTick = tick;
        }
    }
}

float secondsApart(float a, float b) { return std::fabs(a - b); }

}  // namespace korval

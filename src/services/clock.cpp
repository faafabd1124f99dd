/*
 * Reads the platform's tick count as seconds and waits by counting its changes, polling through
 * the runtime before each reading so that a request to quit is noticed.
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
    runtime_.poll(platform_);
    return static_cast<float>(platform_.clockTicks() * secondsPerClockTick);
}

void Clock::tickDelay(double seconds) {
    if (!runtime_.allowed(seconds >= 0 && seconds <= longestTickDelay, "tickDelay")) return;
    // Half a second is about 9.1 ticks, so 9 changes are awaited. Counting changes lets the wait
    // run on past midnight, when the count drops to 0.
    const double changesWanted = roundHalfEven(seconds * clockTicksPerSecond);
    double changesSeen = 0;
    runtime_.poll(platform_);
    std::uint32_t lastTick = platform_.clockTicks();
    while (changesSeen < changesWanted) {
        runtime_.poll(platform_);
        const std::uint32_t tick = platform_.clockTicks();
        if (tick != lastTick) {
            ++changesSeen;
            lastTick = tick;
        }
    }
}

float secondsApart(float a, float b) { return std::fabs(a - b); }

}  // namespace korval

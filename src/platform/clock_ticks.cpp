/*
 * Turns a time of day into the PC's tick count and the wait until the next tick.
 */
#include "platform/clock_ticks.h"

#include <cmath>

namespace korval {

std::uint32_t clockTicksAt(double secondsSinceMidnight) {
    const double day = std::fmod(std::fmod(secondsSinceMidnight, secondsPerDay) + secondsPerDay, secondsPerDay);
    // The day's last 2 ms floor to 1573040, which the remainder wraps to 0.
    return static_cast<std::uint32_t>(std::floor(day * clockTicksPerSecond)) % clockTicksPerDay;
}

double secondsToNextTick(double secondsSinceMidnight) {
    const double nextTick = (std::floor(secondsSinceMidnight * clockTicksPerSecond) + 1.0) * secondsPerClockTick;
    return nextTick - secondsSinceMidnight;
}

}  // namespace korval

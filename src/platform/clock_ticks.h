#pragma once
// The PC's clock: its timer chip divides 1193180 Hz by 65536, so the BIOS counts 18.2065 ticks a
// second from midnight and starts again from 0 at 1573040 ticks (one day).

#include <cstdint>

namespace korval {

inline constexpr double clockTicksPerSecond = 18.20648193359375;
inline constexpr double secondsPerClockTick = 1.0 / clockTicksPerSecond;
inline constexpr std::uint32_t clockTicksPerDay = 1573040;
inline constexpr double secondsPerDay = 86400.0;

// The tick count of the day at a time of day in seconds since midnight.
std::uint32_t clockTicksAt(double secondsSinceMidnight);
// How long from a time of day until the clock next ticks.
double secondsToNextTick(double secondsSinceMidnight);

}  // namespace korval

/*
 * Reads the system clock for the time of day and the steady clock for measuring intervals, both as
 * seconds in a double.
 */
#include "machines/desktop/local_clock.h"

#include <chrono>
#include <ctime>

namespace korval {

namespace {
constexpr double secondsPerMinute = 60.0;
constexpr double secondsPerHour = 3600.0;
}  // namespace

double localSecondsSinceMidnight() {
    // One reading serves both parts, so seconds and fraction belong to the same instant.
    // 01:02:03.5 gives 3600 + 120 + 3 + 0.5 = 3723.5.
    const auto now = std::chrono::system_clock::now();
    const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(now);
    const std::time_t whole = std::chrono::system_clock::to_time_t(wholeSeconds);
    const std::chrono::duration<double> fraction = now - wholeSeconds;
    std::tm local{};
    localtime_r(&whole, &local);
    return local.tm_hour * secondsPerHour + local.tm_min * secondsPerMinute + local.tm_sec + fraction.count();
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace korval

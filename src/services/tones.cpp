#include "services/tones.h"

#include <algorithm>

#include "services/errors.h"
#include "services/numbers.h"

namespace korval {

namespace {
constexpr double longestTicks = 67108864.0;  // 2^26
}  // namespace

void Tones::playTone(int hz, double ticks) {
    if (!runtime_.allowed(hz >= lowestHz && hz <= highestHz && ticks >= 0 && ticks <= longestTicks, "playTone")) return;
    if (ticks == 0) {
        platform_.silenceTones();
        return;
    }
    // A tone shorter than a 32nd of a tick still sounds for that 32nd.
    const auto parts = static_cast<std::uint32_t>(std::max(1.0, roundHalfEven(ticks * Tone::partsPerTick)));
    while (platform_.tonesWaiting() >= queuePlaces) runtime_.poll(platform_);
    platform_.queueTone(Tone{hz, parts});
}

void Tones::soundOut() {
    while (platform_.tonesWaiting() > 0) runtime_.poll(platform_);
}

}  // namespace korval

#pragma once
// A tone for the PC's speaker.

#include <cstdint>

#include "platform/clock_ticks.h"

namespace korval {

struct Tone {
    // The speaker keeps a tone's length to a 32nd of a clock tick.
    static constexpr std::uint32_t partsPerTick = 32;

    int hz = 0;
    std::uint32_t lengthIn32ndsOfATick = 0;

    double ticks() const { return static_cast<double>(lengthIn32ndsOfATick) / partsPerTick; }
    double seconds() const { return ticks() * secondsPerClockTick; }
};

}  // namespace korval

#pragma once
// The clock: seconds since midnight in whole ticks of 1/18.2065 second, read as the 32-bit
// floating-point number the program keeps its marks in.

#include "platform/platform.h"
#include "services/errors.h"

namespace korval {

class Clock {
public:
    Clock(Platform& platform, Runtime& runtime) : platform_(platform), runtime_(runtime) {}

    // Seconds since midnight: a whole number of ticks times the tick length; 0 again at midnight.
    float clockSeconds();
    // Waits until the tick count has changed [s * 18.2065] times; s from 0 to 86400.
    void tickDelay(double seconds);
    // Work that took this long on the machines the game was made for (reading the map data); the
    // machine lets that much time pass, however fast the work went.
    void spendTime(double seconds) { runtime_.spendTime(platform_, seconds); }

private:
    Platform& platform_;
    Runtime& runtime_;
};

// How far apart two clock readings are, without regard to which came first, so that a wait
// cannot hang when the clock returns to 0 at midnight.
float secondsApart(float a, float b);

}  // namespace korval

#pragma once
// The speaker: tones queue and sound one after another in the background.

#include <cstddef>

#include "platform/platform.h"
#include "services/errors.h"

namespace korval {

class Tones {
public:
    static constexpr std::size_t queuePlaces = 32;
    static constexpr int lowestHz = 37;
    static constexpr int highestHz = 32767;

    Tones(Platform& platform, Runtime& runtime) : platform_(platform), runtime_(runtime) {}

    // Queues hz for a number of clock ticks (kept to 1/32 tick) and returns at once; with 32
    // tones waiting it first waits for room. 0 ticks silences and empties the queue.
    void playTone(int hz, double ticks);
    // Waits until every queued tone has sounded (the program's end).
    void soundOut();

private:
    Platform& platform_;
    Runtime& runtime_;
};

}  // namespace korval

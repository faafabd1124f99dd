#pragma once
// The speaker's queue kept by time alone: each tone ends at the later of now and the end of the
// tone before it, plus its own length. A machine that makes no sound (the simulated machine, a
// desktop without audio) keeps the same timing with it.

#include <deque>

#include "platform/platform.h"

namespace korval {

class ToneSchedule {
public:
    // Queues a tone at time `now` (seconds, any steady origin).
    void queue(const Tone& tone, double now);
    // Tones not yet finished at `now`, the sounding one included.
    std::size_t waiting(double now);
    void silence() { endTimes_.clear(); }

private:
    std::deque<double> endTimes_;
};

}  // namespace korval

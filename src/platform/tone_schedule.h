#pragma once
// The speaker's queue kept by time alone: each tone starts at the later of now and the end of the
// tone before it and lasts its own length. Every machine counts its waiting tones by it; the
// sound itself, where a machine makes any, follows the same order.

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/tone.h"

namespace korval {

class ToneSchedule {
public:
    // Queues a tone at time `now` (seconds, any steady origin).
    void queue(const Tone& tone, double now);
    // Tones not yet finished at `now`, the sounding one included.
    std::size_t waiting(double now);
    // When the tone sounding at `now` ends and a place comes free; none while none sounds.
    std::optional<double> nextEnd(double now);
    void silence() { endTimes_.clear(); }

private:
    std::deque<double> endTimes_;
};

}  // namespace korval

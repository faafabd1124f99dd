/*
 * Stores only end times, which never decrease from front to back, so finished tones drop off the
 * front and the first one left belongs to the sounding tone.
 */
#include "platform/tone_schedule.h"

#include <algorithm>

namespace korval {

void ToneSchedule::queue(const Tone& tone, double now) {
    const double start = endTimes_.empty() ? now : std::max(now, endTimes_.back());
    endTimes_.push_back(start + tone.seconds());
}

std::size_t ToneSchedule::waiting(double now) {
    while (!endTimes_.empty() && endTimes_.front() <= now) endTimes_.pop_front();
    return endTimes_.size();
}

std::optional<double> ToneSchedule::nextEnd(double now) {
    if (waiting(now) == 0) return std::nullopt;
    return endTimes_.front();
}

}  // namespace korval

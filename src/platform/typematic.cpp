/*
 * Repeat times are worked out from the moment of the press and the count of repeats already given,
 * so late calls catch up without drift.
 */
#include "platform/typematic.h"

namespace korval {

void Typematic::press(int physicalKey, std::string key, double now) {
    holding_ = true;
    physicalKey_ = physicalKey;
    key_ = std::move(key);
    pressedAt_ = now;
    repeatsDone_ = 0;
}

void Typematic::release(int physicalKey) {
    if (holding_ && physicalKey == physicalKey_) holding_ = false;
}

std::vector<std::string> Typematic::repeatsUntil(double now) {
    std::vector<std::string> repeats;
    // For a press at 0, a call at 0.7 gives three repeats, due at 0.5, 0.592 and 0.683.
    while (holding_ && repeatTime(repeatsDone_) <= now) {
        repeats.push_back(key_);
        ++repeatsDone_;
    }
    return repeats;
}

std::optional<double> Typematic::nextRepeat() const {
    if (!holding_) return std::nullopt;
    return repeatTime(repeatsDone_);
}

}  // namespace korval

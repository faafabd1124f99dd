/*
 * Holds one key at a time and counts the repeats handed out, so repeatsUntil and nextRepeat both
 * ask repeatTime about the same next repeat.
 */
#include "platform/web/key_repeat.h"

namespace korval {

void KeyRepeat::press(int physicalKey, std::string key, double now) {
    holding_ = true;
    physicalKey_ = physicalKey;
    key_ = std::move(key);
    pressedAt_ = now;
    repeatsDone_ = 0;
}

void KeyRepeat::release(int physicalKey) {
    // Letting go of an earlier key leaves the newer key's repeat running.
    if (holding_ && physicalKey == physicalKey_) holding_ = false;
}

std::vector<std::string> KeyRepeat::repeatsUntil(double now) {
    std::vector<std::string> repeats;
    while (holding_ && repeatTime(repeatsDone_) <= now) {
        repeats.push_back(key_);
        ++repeatsDone_;
    }
    return repeats;
}

std::optional<double> KeyRepeat::nextRepeat() const {
    if (!holding_) return std::nullopt;
    return repeatTime(repeatsDone_);
}

}  // namespace korval

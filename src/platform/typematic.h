#pragma once
// The PC keyboard's own key repeat: a held key types again after half a second, then 10.9 times
// a second. Only the key pressed last repeats, until it is released or another key is pressed.

#include <optional>
#include <string>
#include <vector>

namespace korval {

class Typematic {
public:
    static constexpr double delaySeconds = 0.5;
    static constexpr double repeatsPerSecond = 10.9;

    // `physicalKey` names the key on the keyboard (any number unique to it); `key` is what it types.
    void press(int physicalKey, std::string key, double now);
    void release(int physicalKey);
    void releaseAll() { holding_ = false; }

    // The repeats that fell due since the last call, up to `now` (seconds, a steady clock).
    std::vector<std::string> repeatsUntil(double now);
    // When the next repeat falls due, none while no key is held.
    std::optional<double> nextRepeat() const;

private:
    double repeatTime(long long repeat) const { return pressedAt_ + delaySeconds + repeat / repeatsPerSecond; }

    bool holding_ = false;
    int physicalKey_ = 0;
    std::string key_;
    double pressedAt_ = 0;
    long long repeatsDone_ = 0;
};

}  // namespace korval

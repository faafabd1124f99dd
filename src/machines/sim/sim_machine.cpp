#include "machines/sim/sim_machine.h"

#include <cmath>

namespace korval {

SimMachine::SimMachine(SimSettings settings) : settings_(std::move(settings)) {}

bool SimMachine::type(const std::string& key) { return keys_.push(key); }

double SimMachine::secondsSinceMidnight() const {
    const double day = std::fmod(settings_.startClock + clockJumpSeconds_ + elapsedSeconds(), secondsPerDay);
    return day < 0 ? day + secondsPerDay : day;
}

void SimMachine::advance(double seconds) {
    elapsedMicroseconds_ += static_cast<std::int64_t>(std::llround(seconds * 1e6));
}

bool SimMachine::offersDisplayMode(DisplayMode mode) const {
    return mode == DisplayMode::text || settings_.graphicsModes.count(mode) > 0;
}

CellFont SimMachine::textFont() const {
    return textModeFont(offersDisplayMode(DisplayMode::graphics720x348), offersDisplayMode(DisplayMode::graphics640x200));
}

void SimMachine::poll() {
    elapsedMicroseconds_ += settings_.pollMicroseconds;
    if (observer_) observer_->polled();
}

void SimMachine::queueTone(const Tone& tone) {
    tones_.queue(tone, elapsedSeconds());
    toneLog_.push_back({elapsedSeconds(), tone.hz, tone.ticks()});
}

void SimMachine::spendTime(double seconds) {
    advance(seconds);
    if (observer_) observer_->polled();
}

void SimMachine::textWritten(int row, int column, std::string_view text) {
    if (observer_) observer_->textWritten(row, column, text);
}

void SimMachine::aboutToClear() {
    if (observer_) observer_->aboutToClear();
}

}  // namespace korval

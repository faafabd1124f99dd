#include "machines/sim/sim_machine.h"

#include <cmath>

#include "platform/clock_ticks.h"
#include "platform/key_buffer.h"

namespace korval {

namespace {
constexpr double microsecondsPerSecond = 1e6;
}  // namespace

SimMachine::SimMachine(SimSettings settings) : settings_(std::move(settings)), pc_(*this) {}

bool SimMachine::type(const std::string& key) {
    if (keysWaiting() >= KeyBuffer::capacity) return false;
    typed_.push_back(key);
    return true;
}

double SimMachine::timeOfDay() const {
    const double day = std::fmod(settings_.startClock + clockJumpSeconds_ + elapsedSeconds(), secondsPerDay);
    return day < 0 ? day + secondsPerDay : day;
}

void SimMachine::advance(double seconds) { elapsedSeconds_ += seconds; }

CellFont SimMachine::textFont() const {
    return textModeFont(offersGraphics(DisplayMode::graphics720x348), offersGraphics(DisplayMode::graphics640x200));
}

MachineTiming SimMachine::timing() const {
    MachineTiming timing;
    timing.pollSeconds = static_cast<double>(settings_.pollMicroseconds) / microsecondsPerSecond;
    return timing;
}

void SimMachine::takeEvents(MachineEvents& events) {
    for (std::size_t taken = 0;; ++taken) {
        if (pauseAfter_ == taken) {
            events.holdRequested();
            pauseAfter_.reset();
        }
        if (typed_.empty()) return;
        events.keyTyped(typed_.front());
        typed_.pop_front();
    }
}

// Time stops where the observer asks, and the observer is told there and at the wait's end; a key
// it types ends a wait of the idle program, while the program's work takes its time whatever comes.
void SimMachine::waitUntil(double deadline, WaitKind kind) {
    while (elapsedSeconds_ < deadline) {
        double stop = deadline;
        if (observer_ != nullptr) {
            const double asked = observer_->nextStop();
            if (asked > elapsedSeconds_ && asked < deadline) stop = asked;
        }
        elapsedSeconds_ = stop;
        if (observer_ != nullptr) observer_->timePassed();
        if (kind == WaitKind::idle && !typed_.empty()) return;
    }
}

void SimMachine::sound(const Tone& tone) {
    tones_.queue(tone, elapsedSeconds());
    toneLog_.push_back({elapsedSeconds(), tone.hz, tone.ticks()});
}

}  // namespace korval

/*
 * Keeps the virtual clock and a queue of input events ordered by time. Keys, quits and pauses are
 * scheduled at a moment and handed to the PC when it asks and they are due. Waiting moves the
 * clock in jumps, from one point of interest to the next, and calls the observer after each jump.
 * The observer may schedule events or set a new stop during that call, so both are looked up
 * afresh before the next jump.
 */
#include "machines/sim/sim_machine.h"

#include <algorithm>
#include <cmath>

#include "platform/clock_ticks.h"
#include "platform/key_buffer.h"

namespace korval {

namespace {
constexpr double microsecondsPerSecond = 1e6;
}  // namespace

SimMachine::SimMachine(SimSettings settings) : settings_(std::move(settings)), lateDraws_(settings_.lateness.seed) {
    // Made in the body, once all the other members exist, because the PC asks this machine for its
    // timing and clock while it is built.
    pc_.emplace(*this);
}

bool SimMachine::type(const std::string& key) {
    // Counts the keys still on their way too, as several may be typed before the PC looks.
    if (keysWaiting() >= KeyBuffer::capacity) return false;
    schedule(elapsedSeconds_, {Event::Kind::type, key});
    ++typedOnTheirWay_;
    return true;
}

void SimMachine::press(const std::string& key, double at) { schedule(at, {Event::Kind::press, key}); }

void SimMachine::release(const std::string& key, double at) { schedule(at, {Event::Kind::release, key}); }

void SimMachine::hold(const std::string& key, double from, double seconds) {
    press(key, from);
    release(key, from + seconds);
}

void SimMachine::quit(double at) { schedule(at, {Event::Kind::quit, {}}); }

void SimMachine::pressPause(double at) { schedule(at, {Event::Kind::pause, {}}); }

// A past time becomes now. Events of equal time keep the order in which they were added, so keys
// typed together arrive in sequence.
void SimMachine::schedule(double at, Event event) { events_.emplace(std::max(at, elapsedSeconds_), std::move(event)); }

// Numbers keys from 1 in the order of their first use and keeps each number: a, b, a gives 1, 2,
// 1.
int SimMachine::physicalKey(const std::string& key) {
    return physicalKeys_.try_emplace(key, static_cast<int>(physicalKeys_.size()) + 1).first->second;
}

double SimMachine::timeOfDay() const {
    const double day = std::fmod(settings_.startClock + clockJumpSeconds_ + elapsedSeconds(), secondsPerDay);
    // fmod keeps the sign, so a clock set back past midnight gives a negative rest: -3600 becomes
    // 82800 in a day of 86400 seconds.
    return day < 0 ? day + secondsPerDay : day;
}

// Does not tell the observer, so a driver can call it while answering a command without being
// called back.
void SimMachine::advance(double seconds) { elapsedSeconds_ += seconds; }

CellFont SimMachine::textFont() const {
    return textModeFont(offersGraphics(DisplayMode::graphics720x348), offersGraphics(DisplayMode::graphics640x200));
}

MachineTiming SimMachine::timing() const {
    MachineTiming timing = settings_.pacing;
    // Overrides whatever poll time the pacing holds: 100 microseconds become 0.0001.
    timing.pollSeconds = static_cast<double>(settings_.pollMicroseconds) / microsecondsPerSecond;
    return timing;
}

void SimMachine::takeEvents(MachineEvents& events) {
    while (eventDue()) {
        // Taken out of the queue before it is delivered; the node keeps the event alive for the
        // references below.
        auto due = events_.extract(events_.begin());
        const double at = due.key();
        const Event& event = due.mapped();
        switch (event.kind) {
            case Event::Kind::type:
                --typedOnTheirWay_;
                events.keyTyped(event.key);
                break;
            case Event::Kind::press:
                // Passes the time the key was due, which may be earlier than now.
                events.keyPressed(physicalKey(event.key), event.key, at);
                break;
            case Event::Kind::release:
                events.keyReleased(physicalKey(event.key), at);
                break;
            case Event::Kind::quit:
                events.quitRequested();
                break;
            case Event::Kind::pause:
                events.holdRequested();
                break;
        }
    }
}

bool SimMachine::eventDue() const { return !events_.empty() && events_.begin()->first <= elapsedSeconds_; }

double SimMachine::nextEventAfterNow() const {
    // Strictly after now: an event due but not yet taken would otherwise stop the clock at the
    // same moment again and again.
    const auto next = events_.upper_bound(elapsedSeconds_);
    return next == events_.end() ? std::numeric_limits<double>::infinity() : next->first;
}

double SimMachine::lateness() {
    const SimLateness& late = settings_.lateness;
    // Without a range nothing is drawn, so the sequence of random numbers does not move on.
    if (late.upToSeconds <= 0) return late.seconds;
    const double draw = static_cast<double>(lateDraws_()) / static_cast<double>(std::mt19937::max());
    // With 0.01 fixed, up to 0.02 more and a draw of 0.5, the wake is 0.02 late.
    return late.seconds + late.upToSeconds * draw;
}

// Time stops where the observer asks, and the observer is told there and at the wait's end; a key
// ends a wait of the idle program, while the program's work takes its time whatever comes.
void SimMachine::waitUntil(double deadline, WaitKind kind) {
    const double from = elapsedSeconds_;
    if (deadline > from) {
        // Drawn once for the wait, so a key that ends it early is late by the same amount.
        const double late = lateness();
        double wake = deadline + late;
        while (elapsedSeconds_ < wake) {
            double stop = wake;
            if (kind == WaitKind::idle) stop = std::min(stop, nextEventAfterNow());
            if (observer_ != nullptr) {
                // Asked anew on every pass, since the last timePassed may have set another
                // deadline.
                const double asked = observer_->nextStop();
                if (asked > elapsedSeconds_ && asked < stop) stop = asked;
            }
            elapsedSeconds_ = stop;
            if (observer_ != nullptr) observer_->timePassed();
            if (kind == WaitKind::idle && eventDue()) {
                // For a deadline of 10 and a lateness of 0.5, a key at 4 moves the wake from 10.5
                // to 4.5, or to 4 when keys wake at once. The minimum keeps later keys from
                // pushing it back.
                wake = std::min(wake, settings_.lateness.keysToo ? elapsedSeconds_ + late : elapsedSeconds_);
            }
        }
    }
    if (observer_ != nullptr) observer_->waited(from);
}

void SimMachine::show(const ScreenPicture& picture) {
    if (observer_ != nullptr) observer_->pictureShown(picture);
}

void SimMachine::sound(const Tone& tone) {
    tones_.queue(tone, elapsedSeconds());
    // The log is apart from the schedule: silencing the tones leaves it whole, and clearing it
    // stops no tone.
    toneLog_.push_back({elapsedSeconds(), tone.hz, tone.ticks()});
}

}  // namespace korval

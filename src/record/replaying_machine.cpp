#include "record/replaying_machine.h"

#include <algorithm>

namespace korval {

namespace {
constexpr double microsecondsPerSecond = 1e6;
// A recorded moment is written to the microsecond: the PC's look that took it comes within this.
constexpr double momentMargin = 1e-6;
// A program recorded to its end that has not ended this long after it has gone its own way.
constexpr double longestLateEnd = 10.0;
}  // namespace

// The player's events during a replay: the keys and a hold are left out, a request to quit is kept
// for the PC's next look.
class ReplayingMachine::PlayerEvents final : public MachineEvents {
public:
    explicit PlayerEvents(ReplayingMachine& replay) : replay_(replay) {}
    void keyPressed(int /*physicalKey*/, const std::string& /*key*/, double /*at*/) override {}
    void keyReleased(int /*physicalKey*/, double /*at*/) override {}
    void keyTyped(const std::string& /*key*/) override {}
    void keysLost() override {}
    void quitRequested() override { replay_.quitByPlayer_ = true; }
    void holdRequested() override {}

private:
    ReplayingMachine& replay_;
};

ReplayingMachine::ReplayingMachine(Machine& machine, GameRecord record, Pace pace, Checks checks)
    : machine_(machine),
      record_(std::move(record)),
      pace_(pace),
      checked_(checks),
      clock_(record_.startClock),
      endElapsed_(clock_.elapsedAt(record_.end.time)),
      startSteady_(machine.steadySeconds()),
      checks_([this] { return clock_.timeAt(elapsed_).tick; }, [this](const RecordCheck& check) { compare(check); }) {}

MachineTiming ReplayingMachine::timing() const {
    MachineTiming timing;
    const std::int64_t poll =
        record_.pollMicroseconds > 0 ? record_.pollMicroseconds : realMachineReplayPollMicroseconds;
    timing.pollSeconds = static_cast<double>(poll) / microsecondsPerSecond;
    return timing;
}

void ReplayingMachine::takeEvents(MachineEvents& pc) {
    PlayerEvents player(*this);
    machine_.takeEvents(player);
    handInputs(pc);
    const bool stopHere = !record_.end.exitStatus && elapsed_ >= endElapsed_ - momentMargin;
    if (!programEnded_ && !difference_ && record_.end.exitStatus && elapsed_ > endElapsed_ + longestLateEnd) {
        differs("the program had not ended by tick " + std::to_string(clock_.timeAt(elapsed_).tick) +
                ", where the record ends at tick " + std::to_string(record_.end.time.tick));
    }
    if ((stopHere || difference_ || quitByPlayer_) && !quitAsked_) {
        quitAsked_ = true;
        pc.quitRequested();
    }
}

void ReplayingMachine::handInputs(MachineEvents& pc) {
    while (nextInput_ < record_.inputs.size() &&
           clock_.elapsedAt(record_.inputs[nextInput_].time) <= elapsed_ + momentMargin) {
        const RecordedInput& input = record_.inputs[nextInput_++];
        // A key's change, that long before the moment of the look that took it.
        const double changedAt = clock_.elapsedAt(input.time) - input.before / microsecondsPerSecond;
        switch (input.kind) {
            case RecordedInput::Kind::press:
                pc.keyPressed(input.physicalKey, input.key, changedAt);
                break;
            case RecordedInput::Kind::release:
                pc.keyReleased(input.physicalKey, changedAt);
                break;
            case RecordedInput::Kind::type:
                pc.keyTyped(input.key);
                break;
            case RecordedInput::Kind::lost:
                pc.keysLost();
                break;
            case RecordedInput::Kind::quit:
                quitAsked_ = true;
                pc.quitRequested();
                break;
            case RecordedInput::Kind::hold:
                pc.holdRequested();
                break;
        }
    }
}

double ReplayingMachine::nextStop() const {
    double stop = record_.end.exitStatus ? endElapsed_ + longestLateEnd : endElapsed_;
    if (nextInput_ < record_.inputs.size()) stop = std::min(stop, clock_.elapsedAt(record_.inputs[nextInput_].time));
    return stop;
}

void ReplayingMachine::waitUntil(double deadline, WaitKind kind) {
    // A wait that would end within the margin before an input's moment ends at it, so that the
    // look after it takes the input at its recorded moment and not a little early.
    double until = deadline;
    if (const double stop = nextStop(); stop > elapsed_ && until >= stop - momentMargin) until = stop;
    if (until <= elapsed_) return;
    if (pace_ == Pace::asRecorded) pace(until, kind);
    elapsed_ = until;
}

// Waits on the machine under it until its clock has gone as far as this one will, or the player
// asked to quit; the player's events that wake it are taken at once, so that they wake it once.
void ReplayingMachine::pace(double until, WaitKind kind) {
    const double realDeadline = startSteady_ + until;
    PlayerEvents player(*this);
    while (!quitByPlayer_ && machine_.steadySeconds() < realDeadline) {
        machine_.waitUntil(realDeadline, kind);
        machine_.takeEvents(player);
    }
}

void ReplayingMachine::sound(const Tone& tone) {
    checks_.toneQueued(tone);
    machine_.sound(tone);
}

void ReplayingMachine::started(const Program& program) { checks_.started(program); }

void ReplayingMachine::ended(const Program& /*program*/, int status) {
    programEnded_ = true;
    const RecordTime now = clock_.timeAt(elapsed_);
    const RecordCheck last = checks_.endCheck();
    if (difference_ || quitByPlayer_) return;
    if (nextCheck_ < record_.checks.size()) {
        return differs("the check at tick " + std::to_string(record_.checks[nextCheck_].tick) +
                       " never came: the program ended at tick " + std::to_string(now.tick));
    }
    if (!record_.end.exitStatus) {
        if (!quitAsked_) {
            differs("the program ended at tick " + std::to_string(now.tick) + ", before the record's end at tick " +
                    std::to_string(record_.end.time.tick));
        }
        return;
    }
    if (status != *record_.end.exitStatus) {
        return differs("the program ended with status " + std::to_string(status) + ", the record's with " +
                       std::to_string(*record_.end.exitStatus));
    }
    compare(last);
}

void ReplayingMachine::compare(const RecordCheck& check) {
    if (difference_) return;
    const bool atEnd = programEnded_;
    if (!atEnd && checked_ == Checks::endOnly) return;
    if (!atEnd && nextCheck_ >= record_.checks.size()) {
        return differs("a check at tick " + std::to_string(check.tick) + " that the record does not have");
    }
    // A check is named by the record's tick: the program's own moment, which its state holds.
    const RecordCheck& expected = atEnd ? record_.end.check : record_.checks[nextCheck_++];
    const std::string name = atEnd ? "the end" : "the check";
    std::string what;
    for (const auto& [part, same] : {std::pair<const char*, bool>{"the screen", check.screen == expected.screen},
                                     {"the state", check.state == expected.state},
                                     {"the tones", check.tones == expected.tones}}) {
        if (same) continue;
        what += what.empty() ? part : std::string(", ") + part;
    }
    if (!what.empty()) return differs(name + " at tick " + std::to_string(expected.tick) + " differs: " + what);
    ++checksMatched_;
}

void ReplayingMachine::differs(std::string what) {
    if (!difference_) difference_ = std::move(what);
}

}  // namespace korval

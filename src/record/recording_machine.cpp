#include "record/recording_machine.h"

#include <algorithm>
#include <cmath>

#include "platform/clock_ticks.h"

namespace korval {

namespace {
constexpr double microsecondsPerSecond = 1e6;
// How far into its tick a record of a real machine starts: clear of the tick's edge, whatever the
// rounding of its number.
constexpr double tickStartMargin = 1e-6;

// The time of day a record starts at. A machine whose clock runs on its own starts it at the start
// of the clock's tick: the program seeds its random numbers before its first wait, where the PC
// reads the clock at the start and a replay's a poll later, which then falls in the same tick.
double recordStart(Machine& machine) {
    const double now = machine.secondsSinceMidnight();
    if (machine.timing().pollSeconds > 0) return now;
    return std::floor(now * clockTicksPerSecond) * secondsPerClockTick + tickStartMargin;
}
}  // namespace

// Writes down each event as it goes on to the PC: the one place where the events pass.
class RecordingMachine::Tap final : public MachineEvents {
public:
    // `lookedAt` is the steady time of `at`, the moment the record gives the look; `steadyNow` the
    // machine's own, a stretch of the program's work later.
    Tap(RecordingMachine& recorder, MachineEvents& pc, RecordTime at, double lookedAt, double steadyNow)
        : recorder_(recorder), pc_(pc), at_(at), lookedAt_(lookedAt), steadyNow_(steadyNow) {}

    // The PC hears of a key's change as a replay tells it: that long before the look's moment.
    void keyPressed(int physicalKey, const std::string& key, double at) override {
        const std::uint32_t early = before(at);
        recorder_.write({at_, RecordedInput::Kind::press, physicalKey, key, early});
        pc_.keyPressed(physicalKey, key, lookedAt_ - early / microsecondsPerSecond);
    }
    void keyReleased(int physicalKey, double at) override {
        const std::uint32_t early = before(at);
        recorder_.write({at_, RecordedInput::Kind::release, physicalKey, {}, early});
        pc_.keyReleased(physicalKey, lookedAt_ - early / microsecondsPerSecond);
    }
    void keyTyped(const std::string& key) override {
        recorder_.write({at_, RecordedInput::Kind::type, 0, key, 0});
        pc_.keyTyped(key);
    }
    void keysLost() override {
        recorder_.write({at_, RecordedInput::Kind::lost, 0, {}, 0});
        pc_.keysLost();
    }
    void quitRequested() override {
        recorder_.write({at_, RecordedInput::Kind::quit, 0, {}, 0});
        pc_.quitRequested();
    }
    void holdRequested() override {
        recorder_.write({at_, RecordedInput::Kind::hold, 0, {}, 0});
        pc_.holdRequested();
    }

private:
    // How long before this look the key went down or came up, in the record's bounds.
    std::uint32_t before(double at) const {
        const double microseconds = std::round((steadyNow_ - at) * microsecondsPerSecond);
        return static_cast<std::uint32_t>(std::clamp(microseconds, 0.0, double{longestKeyChangeBeforeMicroseconds}));
    }

    RecordingMachine& recorder_;
    MachineEvents& pc_;
    RecordTime at_;
    double lookedAt_;
    double steadyNow_;
};

RecordingMachine::RecordingMachine(Machine& machine, ProgramWatcher* next)
    : machine_(machine),
      next_(next),
      startSteady_(machine.steadySeconds()),
      clock_(recordStart(machine)),
      checks_([this] { return now().tick; },
              [this](const RecordCheck& check) {
                  if (!ended_) record_.checks.push_back(check);
              }) {
    record_.korvalVersion = KORVAL_VERSION;
    record_.mapHash = builtInMapHash();
    record_.graphicsModes.clear();
    for (const auto mode : {DisplayMode::graphics720x348, DisplayMode::graphics640x200}) {
        if (machine.offersGraphics(mode)) record_.graphicsModes.insert(mode);
    }
    record_.startClock = clock_.timeOfDayAt(0);
    record_.pollMicroseconds = std::llround(machine.timing().pollSeconds * microsecondsPerSecond);
}

void RecordingMachine::takeEvents(MachineEvents& pc) {
    lastLook_ = now();
    Tap tap(*this, pc, lastLook_, startSteady_ + clock_.elapsedAt(lastLook_), machine_.steadySeconds());
    machine_.takeEvents(tap);
}

void RecordingMachine::waitUntil(double deadline, WaitKind kind) {
    machine_.waitUntil(deadline, kind);
    clockAt_ = elapsed();
}

void RecordingMachine::write(RecordedInput input) {
    if (!ended_) record_.inputs.push_back(std::move(input));
}

void RecordingMachine::sound(const Tone& tone) {
    checks_.toneQueued(tone);
    machine_.sound(tone);
}

// The checks watch the screen in front of the next watcher's own watcher.
void RecordingMachine::started(const Program& program) {
    if (next_) next_->started(program);
    checks_.started(program);
}

void RecordingMachine::ended(const Program& program, int status) {
    const RecordTime at = now();
    record_.end = {at, status, checks_.endCheck()};
    ended_ = true;
    if (next_) next_->ended(program, status);
}

GameRecord RecordingMachine::record() const {
    GameRecord record = record_;
    if (!ended_)
        record.end = {
            std::max(lastLook_, record.inputs.empty() ? RecordTime{} : record.inputs.back().time), std::nullopt, {}};
    return record;
}

}  // namespace korval

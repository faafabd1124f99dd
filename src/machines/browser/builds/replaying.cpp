// The build of the page's program that replays: a game the page holds is read and replayed.

#include <optional>
#include <vector>

#include "machines/browser/browser_record.h"
#include "machines/browser/page.h"
#include "record/record_link.h"
#include "record/replaying_machine.h"

namespace korval {

namespace {

enum class ReplayKind { none = 0, file = 1, link = 2 };

struct PageReplay {
    GameRecord record;
    ReplayingMachine::Checks checks = ReplayingMachine::Checks::every;
};

// The game the page holds to replay, read as a record or a link; a bad one said to the page.
std::optional<PageReplay> replayOfPage() {
    const auto kind = static_cast<ReplayKind>(korval_web_replay_kind());
    if (kind == ReplayKind::none) return std::nullopt;
    const auto size = static_cast<std::size_t>(korval_web_replay_size());
    RecordReading reading;
    if (size > longestRecordBytes) {
        reading.fault = {0, "larger than " + std::to_string(longestRecordBytes) + " bytes: no record is"};
    } else {
        std::vector<std::uint8_t> bytes(size);
        korval_web_replay_take(bytes.data());
        const std::string text(bytes.begin(), bytes.end());
        reading =
            kind == ReplayKind::link ? readRecordLink(text, builtInMapHash()) : readRecord(text, builtInMapHash());
    }
    if (!reading.record) {
        korval_web_replay_refused(faultLine(kind == ReplayKind::link ? "the link" : "the file", reading.fault).c_str());
        return std::nullopt;
    }
    return PageReplay{std::move(*reading.record),
                      kind == ReplayKind::link ? ReplayingMachine::Checks::endOnly : ReplayingMachine::Checks::every};
}

// Under a replay as fast as it runs: the page has its turn as often as the machine wants it
// to, and hears no tones.
class FastReplayMachine final : public Machine {
public:
    explicit FastReplayMachine(Machine& machine) : machine_(machine), lastTurn_(machine.steadySeconds()) {}

    bool offersGraphics(DisplayMode mode) const override { return machine_.offersGraphics(mode); }
    MachineTiming timing() const override { return machine_.timing(); }
    double steadySeconds() override { return machine_.steadySeconds(); }
    double secondsSinceMidnight() override { return machine_.secondsSinceMidnight(); }
    void takeEvents(MachineEvents& pc) override {
        if (const double now = machine_.steadySeconds(); now - lastTurn_ >= machine_.timing().longestWorkSeconds) {
            korval_web_sleep(0, 0);
            lastTurn_ = now;
        }
        machine_.takeEvents(pc);
    }
    void waitUntil(double deadline, WaitKind kind) override { machine_.waitUntil(deadline, kind); }
    void show(const ScreenPicture& picture) override { machine_.show(picture); }
    void sound(const Tone& /*tone*/) override {}
    void silence() override {}
    void beep(const Tone& /*tone*/) override {}
    void ended(int status, const ScreenPicture& picture) override { machine_.ended(status, picture); }

private:
    Machine& machine_;
    double lastTurn_;
};

// Tells the replay of the program, and the page what came of it once the program has ended.
class ReplayVerdict final : public ProgramWatcher {
public:
    explicit ReplayVerdict(ReplayingMachine& replay) : replay_(replay) {}
    void started(const Program& program) override { replay_.started(program); }
    void ended(const Program& program, int status) override {
        replay_.ended(program, status);
        const ReplayingMachine::Outcome outcome = replay_.outcome();
        korval_web_replay_ended(static_cast<int>(outcome.checksMatched), outcome.difference.value_or("").c_str(),
                                outcome.quitByPlayer ? 1 : 0);
    }

private:
    ReplayingMachine& replay_;
};

}  // namespace

int runOnPage(BrowserMachine& machine) {
    std::optional<PageReplay> held = replayOfPage();
    const bool fast = held && korval_web_replay_fast() != 0;
    std::optional<FastReplayMachine> fastMachine;
    if (fast) fastMachine.emplace(machine);
    Machine& under = fast ? static_cast<Machine&>(*fastMachine) : machine;
    std::optional<ReplayingMachine> replay;
    std::optional<ReplayVerdict> verdict;
    if (held) {
        replay.emplace(under, std::move(held->record),
                       fast ? ReplayingMachine::Pace::asFastAsItRuns : ReplayingMachine::Pace::asRecorded,
                       held->checks);
        verdict.emplace(*replay);
        korval_web_replay_started(held->checks == ReplayingMachine::Checks::every ? 1 : 0);
    }
    return runRecorded(replay ? static_cast<Machine&>(*replay) : machine, verdict ? &*verdict : nullptr);
}

}  // namespace korval

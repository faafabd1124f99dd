#pragma once
// The recording machine: wraps the real one and writes down what it hands the PC (every event,
// with the moment the PC took it) and the checks of what the program made of it. It keeps one
// clock for the whole game, the time of day at the start going on with the machine's steady clock,
// so that a record plays again the same whatever the local time does meanwhile. The PC reads that
// clock as it stood at the end of its last wait: the program's own work between waits takes a real
// machine's time and none of a replay's, which moves only while the PC waits.

#include "app/run_program.h"
#include "platform/machine.h"
#include "record/game_checks.h"
#include "record/game_record.h"

namespace korval {

class RecordingMachine final : public Machine, public ProgramWatcher {
public:
    // `next` is told of the program too (a machine's own watcher), if there is one.
    explicit RecordingMachine(Machine& machine, ProgramWatcher* next = nullptr);

    bool offersGraphics(DisplayMode mode) const override { return machine_.offersGraphics(mode); }
    MachineTiming timing() const override { return machine_.timing(); }
    double steadySeconds() override { return machine_.steadySeconds(); }
    double secondsSinceMidnight() override { return clock_.timeOfDayAt(clockAt_); }
    void takeEvents(MachineEvents& pc) override;
    void waitUntil(double deadline, WaitKind kind) override;
    void show(const ScreenPicture& picture) override { machine_.show(picture); }
    void sound(const Tone& tone) override;
    void silence() override { machine_.silence(); }
    // The machine's own answer to keys the record has: not written down, as it comes again from them.
    void beep(const Tone& tone) override { machine_.beep(tone); }
    void holding(bool held) override { machine_.holding(held); }
    void ended(int status, const ScreenPicture& picture) override { machine_.ended(status, picture); }

    void started(const Program& program) override;
    void ended(const Program& program, int status) override;

    // The record as it stands: a recording stopped before the program ended ends at the PC's last
    // look for events.
    GameRecord record() const;

private:
    class Tap;

    double elapsed() { return machine_.steadySeconds() - startSteady_; }
    RecordTime now() const { return clock_.timeAt(clockAt_); }
    void write(RecordedInput input);

    Machine& machine_;
    ProgramWatcher* next_;
    const double startSteady_;
    double clockAt_ = 0;  // the clock's elapsed seconds at the end of the PC's last wait
    GameRecord record_;
    RecordClock clock_;
    GameChecks checks_;
    RecordTime lastLook_;
    bool ended_ = false;
};

}  // namespace korval

// The recording machine writes down every event at the moment the PC took it, and the replaying
// machine hands each back at that moment, on a clock of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machines/sim/sim_machine.h"
#include "platform/clock_ticks.h"
#include "platform/key_buffer.h"
#include "platform/pc.h"
#include "platform/pc_keys.h"
#include "record/game_checks.h"
#include "record/recording_machine.h"
#include "record/replaying_machine.h"

namespace korval {
namespace {

// A machine on a clock the test moves, that hands each of its events at the first look at or
// after its time.
class ScriptedMachine final : public Machine {
public:
    using Event = std::function<void(MachineEvents&)>;

    void at(double time, Event event) { events_.emplace_back(time, std::move(event)); }
    double now = 0;
    double clockAtStart = 36000.25;

    bool offersGraphics(DisplayMode mode) const override { return mode == DisplayMode::graphics720x348; }
    MachineTiming timing() const override { return {}; }
    double steadySeconds() override { return now; }
    double secondsSinceMidnight() override { return clockAtStart + now; }
    void takeEvents(MachineEvents& events) override {
        while (next_ < events_.size() && events_[next_].first <= now) events_[next_++].second(events);
    }
    void waitUntil(double deadline, WaitKind /*kind*/) override { now = std::max(now, deadline); }
    void show(const ScreenPicture& /*picture*/) override {}
    void sound(const Tone& /*tone*/) override {}
    void silence() override {}
    void beep(const Tone& /*tone*/) override {}

private:
    std::vector<std::pair<double, Event>> events_;
    std::size_t next_ = 0;
};

// The events a PC was handed, each with the machine's time then, to the microsecond.
class EventLog final : public MachineEvents {
public:
    explicit EventLog(Machine& machine) : machine_(machine) {}
    std::vector<std::string> lines;

    void keyPressed(int physicalKey, const std::string& key, double at) override {
        add("press " + std::to_string(physicalKey) + " " + std::to_string(key.size()) + " down at " + micro(at));
    }
    void keyReleased(int physicalKey, double at) override {
        add("release " + std::to_string(physicalKey) + " up at " + micro(at));
    }
    void keyTyped(const std::string& key) override { add("type " + key); }
    void keysLost() override { add("lost"); }
    void quitRequested() override { add("quit"); }
    void holdRequested() override { add("hold"); }

private:
    static std::string micro(double seconds) { return std::to_string(std::llround(seconds * 1e6)); }
    void add(const std::string& what) { lines.push_back(micro(machine_.steadySeconds()) + " " + what); }
    Machine& machine_;
};

// A player's events on the scripted machine, some at one look, one a while before the look.
void scriptPlayer(ScriptedMachine& machine) {
    machine.at(0.5, [](MachineEvents& pc) { pc.keyTyped("1"); });
    machine.at(0.5, [](MachineEvents& pc) { pc.keyTyped(plainKey(escapeCharacter)); });
    machine.at(1.25,
               [&machine](MachineEvents& pc) { pc.keyPressed(82, extendedKey(scanCode::up), machine.now - 0.004); });
    machine.at(2.0, [&machine](MachineEvents& pc) { pc.keyReleased(82, machine.now - 0.0625); });
    machine.at(2.0, [](MachineEvents& pc) { pc.keysLost(); });
    machine.at(2.5, [](MachineEvents& pc) { pc.holdRequested(); });
    machine.at(3.123456, [](MachineEvents& pc) { pc.quitRequested(); });
}

const std::vector<double> looks = {0.1, 0.5004, 1.2500001, 1.9, 2.0, 2.75, 3.2};

// The PC's waits and looks at those moments, through the recorder.
void recordLooks(RecordingMachine& recorder, MachineEvents& pc) {
    for (const double look : looks) {
        recorder.waitUntil(look, WaitKind::idle);
        recorder.takeEvents(pc);
    }
}

TEST(RecordMachines, TheRecordingWritesDownEachEventAtTheLookThatTookItAndPassesItOn) {
    ScriptedMachine machine;
    scriptPlayer(machine);
    RecordingMachine recorder(machine);
    EventLog pc(machine);
    recordLooks(recorder, pc);
    const GameRecord record = recorder.record();
    // A machine whose clock runs on its own starts the record at the start of the clock's tick.
    EXPECT_EQ(clockTicksAt(record.startClock), clockTicksAt(36000.25));
    EXPECT_LT(record.startClock, 36000.25);
    EXPECT_GT(secondsToNextTick(record.startClock), secondsPerClockTick - 1e-5);
    const RecordClock clock(record.startClock);
    const auto at = [&clock](double time) { return clock.timeAt(time); };
    using Kind = RecordedInput::Kind;
    const std::vector<RecordedInput> expected = {
        {at(0.5004), Kind::type, 0, "1", 0},
        {at(0.5004), Kind::type, 0, plainKey(escapeCharacter), 0},
        {at(1.2500001), Kind::press, 82, extendedKey(scanCode::up), 4000},
        {at(2.0), Kind::release, 82, "", 62500},
        {at(2.0), Kind::lost, 0, "", 0},
        {at(2.75), Kind::hold, 0, "", 0},
        {at(3.2), Kind::quit, 0, "", 0},
    };
    EXPECT_EQ(record.inputs, expected);
    EXPECT_EQ(pc.lines, (std::vector<std::string>{
                            "500400 type 1", "500400 type \x1b", "1250000 press 82 2 down at 1246000",
                            "2000000 release 82 up at 1937500", "2000000 lost", "2750000 hold", "3200000 quit"}));
    EXPECT_EQ(record.graphicsModes, std::set<DisplayMode>{DisplayMode::graphics720x348});
    EXPECT_EQ(record.pollMicroseconds, 0);
    EXPECT_FALSE(record.end.exitStatus);
    EXPECT_EQ(record.end.time, at(3.2));
}

TEST(RecordMachines, TheReplayStopsItsClockAtEachRecordedMomentAndHandsTheEventsThere) {
    ScriptedMachine recorded;
    scriptPlayer(recorded);
    RecordingMachine recorder(recorded);
    EventLog original(recorded);
    recordLooks(recorder, original);

    ScriptedMachine under;
    ReplayingMachine replay(under, recorder.record(), ReplayingMachine::Pace::asFastAsItRuns);
    EventLog replayed(replay);
    while (replayed.lines.size() < original.lines.size() && replay.steadySeconds() < 10) {
        replay.waitUntil(100, WaitKind::idle);
        replay.takeEvents(replayed);
    }
    EXPECT_EQ(replayed.lines, original.lines);
    EXPECT_EQ(under.now, 0) << "a replay as fast as it runs waits for nothing";
}

// A recorded moment is whole microseconds; the PC's own steps (a hold's idle seconds) may end a
// fraction of one before it. The wait then ends at the moment itself, so that the input is taken
// there, and a replay recorded again writes it at the same moment.
TEST(RecordMachines, AReplaysWaitThatWouldEndJustShortOfAnInputsMomentEndsAtIt) {
    GameRecord record;
    record.startClock = 36000.25;
    const RecordTime typedAt{100, 20000};
    record.inputs = {{typedAt, RecordedInput::Kind::type, 0, "1", 0}};
    record.end = {{200, 0}, std::nullopt, {}};
    ScriptedMachine under;
    ReplayingMachine replay(under, record, ReplayingMachine::Pace::asFastAsItRuns);
    RecordingMachine again(replay);
    EventLog pc(replay);
    const double moment = RecordClock(record.startClock).elapsedAt(typedAt);
    again.waitUntil(moment - 1e-3, WaitKind::idle);
    EXPECT_EQ(replay.steadySeconds(), moment - 1e-3);
    again.takeEvents(pc);
    EXPECT_TRUE(pc.lines.empty());
    again.waitUntil(moment - 0.6e-6, WaitKind::idle);
    EXPECT_EQ(replay.steadySeconds(), moment);
    again.takeEvents(pc);
    ASSERT_EQ(again.record().inputs.size(), 1u);
    EXPECT_EQ(again.record().inputs[0].time, typedAt);
}

// The ticks the program reads after its own work: after its start-up (where it seeds its random
// numbers) and after a wait that ended just before a tick (a map drawn before the first counted
// second). A real machine takes its time for that work and a replay none, and a replay's polls take
// its clock a moment on: the program reads each in the tick it read it in, from any start.
TEST(RecordMachines, TheTicksTheProgramReadsAfterItsOwnWorkAreTheReplaysFromAnyStart) {
    const double tickEdge = 655434 * secondsPerClockTick;
    for (const double start : {tickEdge - 0.00005, tickEdge - 0.002, tickEdge + 0.02}) {
        for (const double work : {0.0, 0.01, 0.05, 0.2}) {
            ScriptedMachine recorded;
            recorded.clockAtStart = start;
            RecordingMachine recorder(recorded);
            const RecordClock clock(recorder.record().startClock);
            // Half a millisecond before the tenth tick after the start.
            const double wake = clock.elapsedAt({10, 0}) - 0.0005;
            Pc pc(recorder);
            recorded.now = work;
            pc.poll();
            const std::uint32_t seedTick = pc.clockTicks();
            recorder.waitUntil(wake, WaitKind::idle);
            recorded.now += work;
            pc.poll();
            const std::uint32_t drawnTick = pc.clockTicks();

            ScriptedMachine under;
            ReplayingMachine replay(under, recorder.record(), ReplayingMachine::Pace::asFastAsItRuns);
            Pc replayed(replay);
            replayed.poll();
            EXPECT_EQ(replayed.clockTicks(), seedTick) << start << " after " << work;
            replay.waitUntil(wake, WaitKind::idle);
            replayed.poll();
            EXPECT_EQ(replayed.clockTicks(), drawnTick) << start << " after " << work;
        }
    }
}

TEST(RecordMachines, TheReplayLeavesOutThePlayersKeysAndPauseButNotARequestToQuit) {
    GameRecord record;
    record.end = {{100, 0}, std::nullopt, {}};
    ScriptedMachine under;
    under.at(0, [](MachineEvents& pc) { pc.keyPressed(30, "a", 0); });
    under.at(0, [](MachineEvents& pc) { pc.keyTyped("b"); });
    under.at(0, [](MachineEvents& pc) { pc.keyReleased(30, 0); });
    under.at(0, [](MachineEvents& pc) { pc.keysLost(); });
    under.at(0, [](MachineEvents& pc) { pc.holdRequested(); });
    under.at(0, [](MachineEvents& pc) { pc.quitRequested(); });
    ReplayingMachine replay(under, record, ReplayingMachine::Pace::asRecorded);
    EventLog pc(replay);
    replay.takeEvents(pc);
    EXPECT_EQ(pc.lines, std::vector<std::string>{"0 quit"});
    EXPECT_TRUE(replay.outcome().quitByPlayer);
}

TEST(RecordMachines, TheReplayAtItsPaceWaitsOnTheMachineUnderItAsLongAsItsOwnClockMoves) {
    GameRecord record;
    record.end = {{100, 0}, std::nullopt, {}};
    ScriptedMachine under;
    under.now = 7;
    ReplayingMachine replay(under, record, ReplayingMachine::Pace::asRecorded);
    replay.waitUntil(1.5, WaitKind::idle);
    EXPECT_EQ(replay.steadySeconds(), 1.5);
    EXPECT_EQ(under.now, 8.5);
}

// The full buffer's beep is the machine's answer to keys: it is sounded under a recording and a
// replay alike, and the record holds the keys it came from, not the beep.
TEST(RecordMachines, TheFullBuffersBeepSoundsOnTheMachineUnderAndComesAgainFromTheRecordsKeys) {
    SimMachine recorded;
    RecordingMachine recorder(recorded);
    for (std::size_t key = 0; key <= KeyBuffer::capacity; ++key) recorded.press(std::string(1, 'a' + key), 0);
    Pc pc(recorder);
    pc.poll();
    EXPECT_EQ(recorded.beeps(), 1U);
    recorded.advance(1.0);
    pc.poll();  // the recording goes on past the keys
    const GameRecord record = recorder.record();
    EXPECT_EQ(record.inputs.size(), KeyBuffer::capacity + 1);
    EXPECT_TRUE(std::all_of(record.inputs.begin(), record.inputs.end(),
                            [](const RecordedInput& input) { return input.kind == RecordedInput::Kind::press; }));

    SimMachine under;
    ReplayingMachine replay(under, record, ReplayingMachine::Pace::asFastAsItRuns);
    Pc replayed(replay);
    replayed.poll();
    EXPECT_EQ(under.beeps(), 1U);
    EXPECT_EQ(replayed.keysWaiting(), KeyBuffer::capacity);
}

TEST(RecordMachines, AMomentOfTheGameComesBackToTheMicrosecondFromEveryStartAndAcrossMidnight) {
    for (const double start : {0.0, 36000.0, 36000.123456789, 86399.99}) {
        const RecordClock clock(start);
        for (const double elapsed : {0.0, 0.0549, 0.05492540, 1.0, 17.3, 1000.123456}) {
            const RecordTime time = clock.timeAt(elapsed);
            EXPECT_NEAR(clock.elapsedAt(time), elapsed, 0.5e-6) << start << " + " << elapsed;
            EXPECT_LT(time.microseconds, microsecondsPerTick);
            const std::uint32_t ticksOfTheDay =
                (clockTicksAt(start + elapsed) + clockTicksPerDay - clockTicksAt(start)) % clockTicksPerDay;
            EXPECT_EQ(time.tick, ticksOfTheDay) << start << " + " << elapsed;
        }
    }
}

}  // namespace
}  // namespace korval

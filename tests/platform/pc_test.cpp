#include "platform/pc.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_program.h"
#include "machines/sim/sim_machine.h"
#include "platform/pc_keys.h"
#include "platform/typematic.h"
#include "state/program.h"
#include "support/forwarding_platform.h"

namespace korval {
namespace {

const std::string rightKey = extendedKey(scanCode::right);
const std::string upKey = extendedKey(scanCode::up);
const std::string f1Key = extendedKey(scanCode::f1);
constexpr int rightArrow = 77;
constexpr std::uint32_t ticksPerCount = 19;
constexpr int secondHz = 100;
constexpr double helpTicks = 5 * 6;  // the help blinks five times, six ticks each
// A session still going after this long has lost its way: the machine is told to quit then.
constexpr double longestSessionSeconds = 3600;

// What a desktop and a browser allow.
MachineTiming desktopTiming() { return MachineTiming{}; }
MachineTiming browserTiming() {
    MachineTiming timing;
    timing.shortestWaitSeconds = 0.004;
    timing.longestWorkSeconds = 0.016;
    return timing;
}

// A machine whose clock moves on only while the PC waits, so the program's own work takes no
// time at all, or by the given quantum at every poll.
SimSettings machineWith(MachineTiming pacing, SimLateness lateness = {}, std::int64_t pollMicroseconds = 0) {
    return SimSettings{.pollMicroseconds = pollMicroseconds, .pacing = pacing, .lateness = lateness};
}

// A whole session at fixed times from the start: level 1, a few steps, a held arrow, the help,
// then the game left alone to its time's up, a key, and "9".
struct Tap {
    double time;
    std::string key;
};
struct Hold {
    double from;
    double to;
    std::string key;
};
const std::vector<Tap> sessionTaps = {{3.0, "1"},    {3.5, "1"},    {5.02, rightKey}, {5.52, rightKey},
                                      {5.61, upKey}, {9.01, f1Key}, {180.0, "x"},     {182.0, "9"}};
const Hold sessionHold{6.03, 7.47, rightKey};

// The keys the held arrow types, as the PC's typematic repeats it.
std::vector<double> holdTypes(const Hold& hold) {
    std::vector<double> times{hold.from};
    Typematic typematic;
    typematic.press(rightArrow, hold.key, hold.from);
    double repeat = *typematic.nextRepeat();
    for (; repeat < hold.to; repeat = *typematic.nextRepeat()) {
        times.push_back(repeat);
        typematic.repeatsUntil(repeat);
    }
    return times;
}

void playSession(SimMachine& machine) {
    for (const Tap& tap : sessionTaps) machine.hold(tap.key, tap.time, 0);
    machine.hold(sessionHold.key, sessionHold.from, sessionHold.to - sessionHold.from);
    machine.quit(longestSessionSeconds);
}

// A tone as the program queued it: on which clock tick, how high, how long.
struct ToneOnTick {
    std::uint32_t tick;
    int hz;
    std::uint32_t length;
    bool operator==(const ToneOnTick&) const = default;
};

void PrintTo(const ToneOnTick& tone, std::ostream* out) {
    *out << "{tick " << tone.tick << ", " << tone.hz << " Hz, " << tone.length << "}";
}

std::vector<ToneOnTick> tonesOf(const SimMachine& machine) {
    std::vector<ToneOnTick> tones;
    for (const QueuedTone& tone : machine.toneLog()) {
        tones.push_back(
            {machine.tickAt(tone.time), tone.hz, static_cast<std::uint32_t>(tone.ticks * Tone::partsPerTick)});
    }
    return tones;
}

// The session played on a machine, with the tones it sounded.
std::vector<ToneOnTick> sessionOn(const SimSettings& settings) {
    SimMachine machine(settings);
    playSession(machine);
    EXPECT_EQ(runProgram(machine.pc()), 0);
    EXPECT_LT(machine.elapsedSeconds(), longestSessionSeconds);
    return tonesOf(machine);
}

// What the machine showed, and when it waited and woke.
class MachineLog final : public SimObserver {
public:
    struct Shown {
        double time;
        std::vector<std::uint8_t> lit;
        TextCells cells;
    };

    explicit MachineLog(SimMachine& machine) : machine_(machine) { machine_.setObserver(this); }
    ~MachineLog() override { machine_.setObserver(nullptr); }
    MachineLog(const MachineLog&) = delete;
    MachineLog& operator=(const MachineLog&) = delete;

    void pictureShown(const ScreenPicture& picture) override {
        const std::size_t size = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
        shown.push_back(
            {machine_.elapsedSeconds(), std::vector<std::uint8_t>(picture.lit, picture.lit + size), *picture.cells});
        if (watchShows) watchShows(picture);
    }
    void waited(double from) override {
        waitStarts_.push_back(from);
        if (machine_.elapsedSeconds() > from) wakes_.push_back(machine_.elapsedSeconds());
    }

    // The waits that began from `from` to before `to`.
    long waitsBetween(double from, double to) const {
        return std::count_if(waitStarts_.begin(), waitStarts_.end(),
                             [&](double start) { return start >= from && start < to; });
    }
    // The first time the machine woke from a wait at or after `time`.
    std::optional<double> firstWakeFrom(double time) const {
        const auto wake = std::lower_bound(wakes_.begin(), wakes_.end(), time);
        return wake == wakes_.end() ? std::nullopt : std::optional<double>(*wake);
    }

    std::vector<Shown> shown;
    // Looks at every picture as it is shown.
    std::function<void(const ScreenPicture&)> watchShows;

private:
    SimMachine& machine_;
    std::vector<double> waitStarts_;
    std::vector<double> wakes_;
};

// The ticks of the counted seconds' tones.
std::vector<std::uint32_t> countedSecondTicks(const std::vector<ToneOnTick>& tones) {
    std::vector<std::uint32_t> counts;
    for (const ToneOnTick& tone : tones) {
        if (tone.hz == secondHz) counts.push_back(tone.tick);
    }
    return counts;
}

// The program on the one PC sees every clock tick whatever the machine: the loading, the counted
// seconds, the waits, the quick steps of a held key, the help's blinks and the tones fall on the
// same ticks on a desktop, in a browser with its coarse timers, and on the simulated machine as
// korval-sim runs it, whose every poll takes its quantum (up to the soak's longest, 5 ms).
TEST(Pc, PlaysASessionOnTheSameTicksOnEveryMachine) {
    const std::vector<ToneOnTick> onTheDesktop = sessionOn(machineWith(desktopTiming()));
    ASSERT_GT(onTheDesktop.size(), 150u);
    EXPECT_EQ(sessionOn(machineWith(browserTiming())), onTheDesktop) << "browser";
    for (const std::int64_t pollMicroseconds : {100, 1000, 5000}) {
        EXPECT_EQ(sessionOn(SimSettings{.pollMicroseconds = pollMicroseconds}), onTheDesktop)
            << "simulated, " << pollMicroseconds << " us a poll";
    }
}

TEST(Pc, CountsTheGamesSecondsNineteenTicksApart) {
    const std::vector<std::uint32_t> counts = countedSecondTicks(sessionOn(machineWith(desktopTiming())));
    ASSERT_EQ(counts.size(), 151u);
    // The help's blinks hold the counting up once; every other second is counted on its tick.
    std::size_t onTheTick = 0;
    for (std::size_t i = 1; i < counts.size(); ++i) {
        EXPECT_GE(counts[i] - counts[i - 1], ticksPerCount) << i;
        onTheTick += counts[i] - counts[i - 1] == ticksPerCount ? 1 : 0;
    }
    EXPECT_GE(onTheTick, counts.size() - 2);
}

// A hold stands the polls still from the Pause key to the next key and tells the machine at both
// ends; that key goes into no buffer, but held down it repeats as any key does. Told to quit, the
// PC lets go of the hold and the poll says so.
TEST(Pc, AHoldStandsThePollsStillUntilTheNextKeyWhichRepeatsWhenHeld) {
    SimMachine machine(machineWith(desktopTiming()));
    machine.pressPause(1);
    machine.hold(rightKey, 61, Typematic::delaySeconds + 0.01);
    Pc& pc = machine.pc();
    while (machine.steadySeconds() < 1) ASSERT_TRUE(pc.poll());
    ASSERT_TRUE(pc.poll());
    EXPECT_EQ(machine.steadySeconds(), 61);
    EXPECT_EQ(pc.takeKey(), "");
    while (machine.steadySeconds() < 62) ASSERT_TRUE(pc.poll());
    EXPECT_EQ(pc.takeKey(), rightKey) << "the repeat of the key that ended the hold";
    EXPECT_EQ(pc.takeKey(), "");
    EXPECT_EQ(machine.holdings(), (std::vector<std::pair<double, bool>>{{1, true}, {61, false}}));

    SimMachine quitting(machineWith(desktopTiming()));
    quitting.pressPause(1);
    quitting.quit(30);
    while (quitting.pc().poll()) {
    }
    EXPECT_EQ(quitting.steadySeconds(), 30);
    EXPECT_EQ(quitting.holdings(), (std::vector<std::pair<double, bool>>{{1, true}, {30, false}}));
}

// The session as the PC showed it, on a machine whose clock moves on only while the PC waits.
class PcSession : public ::testing::Test, private ProgramWatcher {
protected:
    void SetUp() override {
        playSession(machine);
        log.watchShows = [this](const ScreenPicture& picture) {
            if (program_ != nullptr) lookAtTheCross(picture, *program_);
        };
        EXPECT_EQ(runProgram(machine.pc(), this), 0);
    }

    // The first picture shown at or after a time.
    const MachineLog::Shown* firstShownFrom(double time) const {
        for (const auto& shown : log.shown) {
            if (shown.time >= time) return &shown;
        }
        return nullptr;
    }
    const MachineLog::Shown* lastShownBefore(double time) const {
        const MachineLog::Shown* last = nullptr;
        for (const auto& shown : log.shown) {
            if (shown.time < time) last = &shown;
        }
        return last;
    }
    static bool holds(const MachineLog::Shown& shown, const std::string& text) {
        for (const auto& row : shown.cells) {
            if (std::string(row.begin(), row.end()).find(text) != std::string::npos) return true;
        }
        return false;
    }

    SimMachine machine{machineWith(desktopTiming())};
    MachineLog log{machine};
    int picturesOfTheHunt = 0;
    int picturesWithoutTheWholeCross = 0;

private:
    void started(const Program& program) override { program_ = &program; }
    void ended(const Program& /*program*/, int /*status*/) override { program_ = nullptr; }

    // While the player hunts a town, the cross stands at the cursor in every picture shown: its
    // pixels are lit there, as the map around the start has none of its own.
    void lookAtTheCross(const ScreenPicture& picture, const Program& program) {
        const ProgramState& state = program.state;
        const std::string timeRow(picture.cells->at(1).begin(), picture.cells->at(1).end());
        if (picture.textMode || timeRow.find("Tijd  :") == std::string::npos || state.timeLeft < 0) return;
        ++picturesOfTheHunt;
        const PixelPoint corner = program.screen.toPixel({state.cursorX - 5.0, state.cursorY + 5.0});
        const SpriteImage& cross = state.cursorSprite;
        int crossPixels = 0;
        int lit = 0;
        for (int y = 0; y < cross.height(); ++y) {
            for (int x = 0; x < cross.width(); ++x) {
                if (!cross.pixel(x, y)) continue;
                ++crossPixels;
                const auto at = static_cast<std::size_t>((corner.y + y) * picture.width + corner.x + x);
                lit += picture.lit[at];
            }
        }
        if (lit * 4 < crossPixels * 3) ++picturesWithoutTheWholeCross;
    }

    const Program* program_ = nullptr;
};

TEST_F(PcSession, TheLoadingTakesItsTimeAndTheMenuFollowsAtTheNextRefresh) {
    const MachineLog::Shown* menu = nullptr;
    for (const auto& shown : log.shown) {
        if (holds(shown, "MAAK UW KEUZE")) {
            menu = &shown;
            break;
        }
    }
    ASSERT_NE(menu, nullptr);
    // 1182 items of the map data, 2 ms each; the menu follows at the next refresh.
    constexpr double loading = 1182 * 0.002;
    const auto* before = lastShownBefore(menu->time);
    ASSERT_NE(before, nullptr);
    EXPECT_NEAR(menu->time, std::max(loading, before->time + machine.timing().refreshSeconds), 1e-9);
    EXPECT_LT(before->time, loading);
}

// A key the program takes shows its step at once (the program's work takes no time here), in the
// picture that follows the press, unless a picture was shown less than a refresh before.
TEST_F(PcSession, AnArrowsStepIsShownAsTheKeyGoesDown) {
    std::vector<double> presses{5.02, 5.52, 5.61};
    for (const double time : holdTypes(sessionHold)) presses.push_back(time);
    for (const double press : presses) {
        const auto* before = lastShownBefore(press);
        const auto* step = firstShownFrom(press);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(step, nullptr);
        EXPECT_NE(step->lit, before->lit) << press;
        const double due = std::max(press, before->time + machine.timing().refreshSeconds);
        EXPECT_NEAR(step->time, due, 1e-9) << press;
    }
}

// A step takes the cross off and puts it back at its new place without a poll between: no picture
// ever shows the hunt without its cross.
TEST_F(PcSession, NoPictureShowsAStepHalfDrawn) {
    EXPECT_GT(picturesOfTheHunt, 100);
    EXPECT_EQ(picturesWithoutTheWholeCross, 0);
}

// Left alone, the game wakes for each clock tick and each tone's end, polls a few times and sleeps
// again; a picture is shown only when the time field has changed.
TEST_F(PcSession, AGameLeftAloneSleepsFromTickToTick) {
    const long ticks = machine.tickAt(100.0) - machine.tickAt(20.0);
    EXPECT_GE(log.waitsBetween(20.0, 100.0), ticks);
    EXPECT_LT(log.waitsBetween(20.0, 100.0), 3 * ticks);
    long shows = 0;
    for (const auto& shown : log.shown) shows += shown.time >= 20.0 && shown.time < 100.0 ? 1 : 0;
    EXPECT_LE(shows, 80);  // a counted second lasts 1.04 s
}

// A screen that waits for a key and never reads the clock sleeps until the key comes: the main
// menu once its stars are out, and the time's-up screen once it asks for a key.
TEST_F(PcSession, AScreenWaitingForAKeySleepsUntilItComes) {
    EXPECT_LE(log.waitsBetween(2.5, 3.0), 1);
    const MachineLog::Shown* prompt = nullptr;
    for (const auto& shown : log.shown) {
        if (holds(shown, "Druk op een toets")) {
            prompt = &shown;
            break;
        }
    }
    ASSERT_NE(prompt, nullptr);
    const double untilTheKey = 180.0 - prompt->time;
    ASSERT_GT(untilTheKey, 3.0);
    // A second after the screen's last look at the clock, the PC sleeps; an idle PC looks at its
    // machine once a second all the same.
    EXPECT_LE(log.waitsBetween(prompt->time + 1.5, 180.0), static_cast<long>(untilTheKey));
}

// A machine that wakes late from its waits, as a loaded one does, from its timers and its keys
// alike: by the same few milliseconds every time, by most of a tick, or by an amount drawn anew
// for every wait.
struct LateMachine {
    const char* name;
    SimLateness lateness;
};
constexpr std::uint32_t lateSeed = 7;
const LateMachine lateMachines[] = {{"5 ms late", {.seconds = 0.005, .keysToo = true}},
                                    {"40 ms late", {.seconds = 0.040, .keysToo = true}},
                                    {"up to 20 ms late", {.upToSeconds = 0.020, .seed = lateSeed, .keysToo = true}}};

double latest(const SimLateness& lateness) { return lateness.seconds + lateness.upToSeconds; }

// The PC as the program sees it, each new clock reading noted.
class ClockReadings final : public testing::ForwardingPlatform {
public:
    explicit ClockReadings(Pc& pc) : ForwardingPlatform(pc) {}

    std::uint32_t clockTicks() override {
        const std::uint32_t tick = under().clockTicks();
        if (readings.empty() || readings.back() != tick) readings.push_back(tick);
        return tick;
    }

    std::vector<std::uint32_t> readings;
};

// What the PC promises on a late machine: the program sees every tick once, so its counted
// seconds and every other tone fall on the ticks of a punctual machine, and the loading's work is
// made good, so that it takes its time and the rest of the session keeps its ticks.
TEST(PcOnALateMachine, KeepsEveryTickOfAPunctualOne) {
    const std::vector<ToneOnTick> punctualTones = sessionOn(machineWith(desktopTiming()));
    for (const LateMachine& late : lateMachines) {
        SCOPED_TRACE(late.name);
        SimMachine machine(machineWith(desktopTiming(), late.lateness));
        playSession(machine);
        ClockReadings program(machine.pc());
        EXPECT_EQ(runProgram(program), 0);
        EXPECT_EQ(tonesOf(machine), punctualTones);

        // 150 counted seconds 19 ticks apart, but for the help's hold-up of one count.
        const std::vector<std::uint32_t> counts = countedSecondTicks(tonesOf(machine));
        ASSERT_EQ(counts.size(), 151u);
        const double gaps = static_cast<double>(counts.size() - 1);
        const double meanTicks = static_cast<double>(counts.back() - counts.front()) / gaps;
        EXPECT_GE(meanTicks, ticksPerCount);
        EXPECT_LT(meanTicks, ticksPerCount + helpTicks / gaps);

        // From the game's first count to its last the program reads every tick, each once.
        std::size_t readInTheGame = 0;
        for (std::size_t i = 1; i < program.readings.size(); ++i) {
            const std::uint32_t tick = program.readings[i];
            if (tick <= counts.front() || tick > counts.back()) continue;
            ++readInTheGame;
            ASSERT_EQ(tick, program.readings[i - 1] + 1) << "reading " << i;
        }
        EXPECT_EQ(readInTheGame, counts.back() - counts.front());
    }
}

// A late wake does not add up over the loading's 1182 items of 2 ms each: the PC makes the time
// good on the items that follow, so the menu comes when it would on a punctual machine, but for
// the lateness of the loading's last wake and of the wake that shows it.
TEST(PcOnALateMachine, TheLoadingStillTakesItsTime) {
    constexpr double loading = 1182 * 0.002;
    for (const LateMachine& late : lateMachines) {
        SCOPED_TRACE(late.name);
        SimMachine machine(machineWith(desktopTiming(), late.lateness));
        MachineLog log(machine);
        playSession(machine);
        double menuShown = -1;
        log.watchShows = [&](const ScreenPicture& picture) {
            for (const auto& row : *picture.cells) {
                if (menuShown < 0 && std::string(row.begin(), row.end()).find("MAAK UW KEUZE") != std::string::npos) {
                    menuShown = machine.elapsedSeconds();
                }
            }
        };
        runProgram(machine.pc());
        EXPECT_GE(menuShown, loading);
        EXPECT_LE(menuShown, loading + machine.timing().refreshSeconds + 2 * latest(late.lateness));
    }
}

// A key that comes while the PC sleeps wakes it, late as the machine is, and its step is shown at
// that wake, or at the first wake once a refresh has passed since the picture before.
TEST(PcOnALateMachine, AnArrowsStepIsShownAtTheNextWake) {
    for (const LateMachine& late : lateMachines) {
        SCOPED_TRACE(late.name);
        SimMachine machine(machineWith(desktopTiming(), late.lateness));
        MachineLog log(machine);
        playSession(machine);
        runProgram(machine.pc());
        std::vector<double> shown;
        for (const auto& picture : log.shown) shown.push_back(picture.time);
        for (const double press : {5.02, 5.52, 5.61, sessionHold.from}) {
            const auto after = std::lower_bound(shown.begin(), shown.end(), press);
            ASSERT_NE(after, shown.end()) << press;
            ASSERT_NE(after, shown.begin()) << press;
            const auto step = static_cast<std::size_t>(after - shown.begin());
            EXPECT_NE(log.shown[step].lit, log.shown[step - 1].lit) << press;
            const double due = std::max(press, shown[step - 1] + machine.timing().refreshSeconds);
            EXPECT_EQ(shown[step], log.firstWakeFrom(due)) << press;
            EXPECT_LE(shown[step], due + latest(late.lateness)) << press;
        }
    }
}

// The keys a program reads that polls flat out until `until` (virtual seconds), reading them
// as they come, while the player's hands do what `play` gives them.
std::vector<std::string> keysRead(const SimLateness& lateness, double until,
                                  const std::function<void(SimMachine&)>& play) {
    SimMachine machine(machineWith(desktopTiming(), lateness));
    play(machine);
    Pc& pc = machine.pc();
    std::vector<std::string> keys;
    while (machine.elapsedSeconds() < until) {
        pc.poll();
        for (std::string key = pc.takeKey(); !key.empty(); key = pc.takeKey()) keys.push_back(key);
    }
    return keys;
}

// Machines whose timers wake late, their keys coming at once or as late.
const LateMachine keyRepeatMachines[] = {
    {"on time", {}},
    {"4 ms late", {.seconds = 0.004}},
    {"20 ms late", {.seconds = 0.020}},
    {"up to 30 ms late", {.upToSeconds = 0.030, .seed = lateSeed}},
    {"4 ms late, keys too", {.seconds = 0.004, .keysToo = true}},
    {"20 ms late, keys too", {.seconds = 0.020, .keysToo = true}},
    {"up to 30 ms late, keys too", {.upToSeconds = 0.030, .seed = lateSeed, .keysToo = true}},
};

// A held arrow types once as it goes down, again half a second later and then 10.9 times a
// second: every repeat that fell due before its release is typed, however late the PC takes the
// release.
TEST(PcOnALateMachine, TypesEveryRepeatDueBeforeTheRelease) {
    struct HoldCase {
        double seconds;
        std::size_t keys;
    };
    const HoldCase holds[] = {{0.3, 1}, {0.502, 2}, {0.515, 2}, {0.6, 3}, {1.0, 7}, {2.0, 18}};
    for (const LateMachine& late : keyRepeatMachines) {
        for (const HoldCase& hold : holds) {
            SCOPED_TRACE(std::string(late.name) + ", held " + std::to_string(hold.seconds) + " s");
            const auto keys =
                keysRead(late.lateness, 4.0, [&](SimMachine& machine) { machine.hold(rightKey, 1.0, hold.seconds); });
            EXPECT_EQ(keys, std::vector<std::string>(hold.keys, rightKey));
        }
    }
}

// Another key pressed ends the repeat of the key held before it: the repeats that fell due
// before that press come before its key, and none after it.
TEST(PcOnALateMachine, TheRepeatsDueBeforeAnotherKeysPressComeFirst) {
    for (const LateMachine& late : keyRepeatMachines) {
        SCOPED_TRACE(late.name);
        const auto keys = keysRead(late.lateness, 4.0, [](SimMachine& machine) {
            machine.hold(rightKey, 1.0, 1.0);
            machine.hold(upKey, 1.6, 0.01);
        });
        EXPECT_EQ(keys, (std::vector<std::string>{rightKey, rightKey, rightKey, upKey}));
    }
}

// A key held while the program reads none fills the 15-key buffer; every stroke after that is
// lost with the keyboard handler's beep, which is no tone of the program's: its queue and its
// tones keep their time. Once the program reads, the keys it finds are the first 15.
TEST(Pc, AKeyThatFindsTheBufferFullIsLostWithABeepOfTheMachines) {
    SimMachine machine(machineWith(desktopTiming()));
    Pc& pc = machine.pc();
    machine.hold(rightKey, 1.0, 3.0);  // 29 strokes: at 1 s, then from 1.5 s 10.9 a second
    const Tone programsTone{440, 80 * Tone::partsPerTick};
    pc.queueTone(programsTone);
    while (machine.elapsedSeconds() < 5.0) pc.poll();
    EXPECT_EQ(machine.beeps(), 29u - 15u);
    ASSERT_EQ(machine.toneLog().size(), 1u);
    EXPECT_EQ(machine.toneLog()[0].time, 0.0);
    EXPECT_EQ(machine.tonesWaiting(), pc.tonesWaiting());
    EXPECT_EQ(pc.tonesWaiting(), 0u) << "the program's tone of 80 ticks has ended";
    std::size_t read = 0;
    for (std::string key = pc.takeKey(); !key.empty(); key = pc.takeKey()) read += key == rightKey ? 1 : 0;
    EXPECT_EQ(read, 15u);
}

}  // namespace
}  // namespace korval

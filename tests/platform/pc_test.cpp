#include "platform/pc.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_program.h"
#include "machines/sim/sim_machine.h"
#include "platform/fake_machine.h"
#include "platform/pc_keys.h"
#include "platform/typematic.h"
#include "state/program.h"

namespace korval {
namespace {

using testing::FakeMachine;

const std::string rightKey = extendedKey(scanCode::right);
const std::string upKey = extendedKey(scanCode::up);
const std::string f1Key = extendedKey(scanCode::f1);
constexpr int rightArrow = 77;  // the physical keys the fake machine's player holds
constexpr std::uint32_t ticksPerCount = 19;
constexpr int secondHz = 100;
constexpr double helpTicks = 5 * 6;  // the help blinks five times, six ticks each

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

// The session on the simulated machine, typed at the times of the fake machine's player, the held
// key's repeats included.
class TypingObserver final : public SimObserver {
public:
    explicit TypingObserver(SimMachine& machine) : machine_(machine) {
        for (const Tap& tap : sessionTaps) due_.emplace(tap.time, tap.key);
        for (const double time : holdTypes(sessionHold)) due_.emplace(time, sessionHold.key);
    }
    void timePassed() override {
        while (!due_.empty() && due_.begin()->first <= machine_.elapsedSeconds()) {
            machine_.type(due_.begin()->second);
            due_.erase(due_.begin());
        }
    }
    double nextStop() const override {
        return due_.empty() ? std::numeric_limits<double>::infinity() : due_.begin()->first;
    }

private:
    SimMachine& machine_;
    std::multimap<double, std::string> due_;
};

std::vector<ToneOnTick> sessionOnTheSimulatedMachine(std::int64_t pollMicroseconds = 100) {
    SimMachine machine(SimSettings{.pollMicroseconds = pollMicroseconds});
    TypingObserver typist(machine);
    machine.setObserver(&typist);
    EXPECT_EQ(runProgram(machine.pc()), 0);
    machine.setObserver(nullptr);
    std::vector<ToneOnTick> tones;
    for (const QueuedTone& tone : machine.toneLog()) {
        tones.push_back(
            {clockTicksAt(36000.0 + tone.time), tone.hz, static_cast<std::uint32_t>(tone.ticks * Tone::partsPerTick)});
    }
    return tones;
}

void playSession(FakeMachine& machine) {
    for (const Tap& tap : sessionTaps) machine.tapAt(tap.time, tap.key);
    machine.pressAt(sessionHold.from, rightArrow, sessionHold.key);
    machine.releaseAt(sessionHold.to, rightArrow);
}

std::vector<ToneOnTick> tonesOf(const FakeMachine& machine) {
    std::vector<ToneOnTick> tones;
    for (const auto& sounded : machine.sounded()) {
        tones.push_back({machine.tickAt(sounded.time), sounded.tone.hz, sounded.tone.lengthIn32ndsOfATick});
    }
    return tones;
}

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
// same ticks on a desktop, in a browser with its coarse timers, and on the simulated machine,
// whose every poll takes its quantum (up to the soak's longest, 5 ms).
TEST(Pc, PlaysASessionOnTheSameTicksOnEveryMachine) {
    FakeMachine desktop;
    playSession(desktop);
    Pc desktopPc(desktop);
    EXPECT_EQ(runProgram(desktopPc), 0);
    const std::vector<ToneOnTick> onTheDesktop = tonesOf(desktop);
    ASSERT_GT(onTheDesktop.size(), 150u);
    FakeMachine browser(testing::browserTiming());
    playSession(browser);
    Pc browserPc(browser);
    EXPECT_EQ(runProgram(browserPc), 0);
    EXPECT_EQ(tonesOf(browser), onTheDesktop) << "browser";
    for (const std::int64_t pollMicroseconds : {100, 1000, 5000}) {
        EXPECT_EQ(sessionOnTheSimulatedMachine(pollMicroseconds), onTheDesktop)
            << "simulated, " << pollMicroseconds << " us a poll";
    }
}

TEST(Pc, CountsTheGamesSecondsNineteenTicksApart) {
    FakeMachine machine;
    playSession(machine);
    Pc pc(machine);
    runProgram(pc);
    const std::vector<std::uint32_t> counts = countedSecondTicks(tonesOf(machine));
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
    constexpr int arrow = 7;
    const std::string right = extendedKey(scanCode::right);
    FakeMachine machine;
    machine.pressPauseAt(1);
    machine.pressAt(61, arrow, right);
    machine.releaseAt(61 + Typematic::delaySeconds + 0.01, arrow);
    Pc pc(machine);
    while (machine.steadySeconds() < 1) ASSERT_TRUE(pc.poll());
    ASSERT_TRUE(pc.poll());
    EXPECT_EQ(machine.steadySeconds(), 61);
    EXPECT_EQ(pc.takeKey(), "");
    while (machine.steadySeconds() < 62) ASSERT_TRUE(pc.poll());
    EXPECT_EQ(pc.takeKey(), right) << "the repeat of the key that ended the hold";
    EXPECT_EQ(pc.takeKey(), "");
    EXPECT_EQ(machine.holdings(), (std::vector<std::pair<double, bool>>{{1, true}, {61, false}}));

    FakeMachine quitting;
    quitting.pressPauseAt(1);
    quitting.quitAt(30);
    Pc quitPc(quitting);
    while (quitPc.poll()) {
    }
    EXPECT_EQ(quitting.steadySeconds(), 30);
    EXPECT_EQ(quitting.holdings(), (std::vector<std::pair<double, bool>>{{1, true}, {30, false}}));
}

// The session as the PC showed it, on a machine whose clock moves on only while the PC waits.
class PcSession : public ::testing::Test, private ProgramWatcher {
protected:
    void SetUp() override {
        playSession(machine);
        machine.watchShows = [this](const ScreenPicture& picture) {
            if (program_ != nullptr) lookAtTheCross(picture, *program_);
        };
        EXPECT_EQ(runProgram(pc, this), 0);
    }

    // The first picture shown at or after a time.
    const FakeMachine::Shown* firstShownFrom(double time) const {
        for (const auto& shown : machine.shown()) {
            if (shown.time >= time) return &shown;
        }
        return nullptr;
    }
    const FakeMachine::Shown* lastShownBefore(double time) const {
        const FakeMachine::Shown* last = nullptr;
        for (const auto& shown : machine.shown()) {
            if (shown.time < time) last = &shown;
        }
        return last;
    }
    static bool holds(const FakeMachine::Shown& shown, const std::string& text) {
        for (const auto& row : shown.cells) {
            if (std::string(row.begin(), row.end()).find(text) != std::string::npos) return true;
        }
        return false;
    }

    FakeMachine machine;
    Pc pc{machine};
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
    const FakeMachine::Shown* menu = nullptr;
    for (const auto& shown : machine.shown()) {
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
    EXPECT_GE(machine.waitsBetween(20.0, 100.0), ticks);
    EXPECT_LT(machine.waitsBetween(20.0, 100.0), 3 * ticks);
    long shows = 0;
    for (const auto& shown : machine.shown()) shows += shown.time >= 20.0 && shown.time < 100.0 ? 1 : 0;
    EXPECT_LE(shows, 80);  // a counted second lasts 1.04 s
}

// A screen that waits for a key and never reads the clock sleeps until the key comes: the main
// menu once its stars are out, and the time's-up screen once it asks for a key.
TEST_F(PcSession, AScreenWaitingForAKeySleepsUntilItComes) {
    EXPECT_LE(machine.waitsBetween(2.5, 3.0), 1);
    const FakeMachine::Shown* prompt = nullptr;
    for (const auto& shown : machine.shown()) {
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
    EXPECT_LE(machine.waitsBetween(prompt->time + 1.5, 180.0), static_cast<long>(untilTheKey));
}

// A machine that wakes late from its waits, as a loaded one does: by the same few milliseconds
// every time, by most of a tick, or by an amount drawn anew for every wait.
struct Lateness {
    const char* name;
    double fixedSeconds;
    double upToSeconds;  // at random, when not 0
};
const Lateness lateMachines[] = {{"5 ms late", 0.005, 0}, {"40 ms late", 0.040, 0}, {"up to 20 ms late", 0, 0.020}};
constexpr std::uint32_t lateSeed = 7;

void makeLate(FakeMachine& machine, const Lateness& lateness) {
    if (lateness.upToSeconds > 0) {
        machine.wakeLateByUpTo(lateness.upToSeconds, lateSeed);
    } else {
        machine.wakeLate(lateness.fixedSeconds);
    }
}
double latest(const Lateness& lateness) { return std::max(lateness.fixedSeconds, lateness.upToSeconds); }

// The PC as the program sees it, each new clock reading noted.
class ClockReadings final : public Platform {
public:
    explicit ClockReadings(Pc& pc) : pc_(pc) {}

    bool offersDisplayMode(DisplayMode mode) const override { return pc_.offersDisplayMode(mode); }
    void attachDisplay(const DisplaySurface& display) override { pc_.attachDisplay(display); }
    bool poll() override { return pc_.poll(); }
    std::string takeKey() override { return pc_.takeKey(); }
    std::uint32_t clockTicks() override {
        const std::uint32_t tick = pc_.clockTicks();
        if (readings.empty() || readings.back() != tick) readings.push_back(tick);
        return tick;
    }
    std::size_t tonesWaiting() override { return pc_.tonesWaiting(); }
    void queueTone(const Tone& tone) override { pc_.queueTone(tone); }
    void silenceTones() override { pc_.silenceTones(); }
    bool spendTime(double seconds) override { return pc_.spendTime(seconds); }
    void ended(int status) override { pc_.ended(status); }

    std::vector<std::uint32_t> readings;

private:
    Pc& pc_;
};

// What the PC promises on a late machine: the program sees every tick once, so its counted
// seconds and every other tone fall on the ticks of a punctual machine, and the loading's work is
// made good, so that it takes its time and the rest of the session keeps its ticks.
TEST(PcOnALateMachine, KeepsEveryTickOfAPunctualOne) {
    FakeMachine punctual;
    playSession(punctual);
    Pc punctualPc(punctual);
    EXPECT_EQ(runProgram(punctualPc), 0);
    const std::vector<ToneOnTick> punctualTones = tonesOf(punctual);
    for (const Lateness& lateness : lateMachines) {
        SCOPED_TRACE(lateness.name);
        FakeMachine machine;
        makeLate(machine, lateness);
        playSession(machine);
        Pc pc(machine);
        ClockReadings program(pc);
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
    for (const Lateness& lateness : lateMachines) {
        SCOPED_TRACE(lateness.name);
        FakeMachine machine;
        makeLate(machine, lateness);
        playSession(machine);
        double menuShown = -1;
        machine.watchShows = [&](const ScreenPicture& picture) {
            for (const auto& row : *picture.cells) {
                if (menuShown < 0 && std::string(row.begin(), row.end()).find("MAAK UW KEUZE") != std::string::npos) {
                    menuShown = machine.now();
                }
            }
        };
        Pc pc(machine);
        runProgram(pc);
        EXPECT_GE(menuShown, loading);
        EXPECT_LE(menuShown, loading + machine.timing().refreshSeconds + 2 * latest(lateness));
    }
}

// A key that comes while the PC sleeps wakes it, late as the machine is, and its step is shown at
// that wake, or at the first wake once a refresh has passed since the picture before.
TEST(PcOnALateMachine, AnArrowsStepIsShownAtTheNextWake) {
    for (const Lateness& lateness : lateMachines) {
        SCOPED_TRACE(lateness.name);
        FakeMachine machine;
        makeLate(machine, lateness);
        playSession(machine);
        std::vector<double> shown;
        std::vector<std::vector<std::uint8_t>> pictures;
        machine.watchShows = [&](const ScreenPicture& picture) {
            shown.push_back(machine.now());
            pictures.emplace_back(picture.lit, picture.lit + static_cast<std::size_t>(picture.width) *
                                                                 static_cast<std::size_t>(picture.height));
        };
        Pc pc(machine);
        runProgram(pc);
        for (const double press : {5.02, 5.52, 5.61, sessionHold.from}) {
            const auto after = std::lower_bound(shown.begin(), shown.end(), press);
            ASSERT_NE(after, shown.end()) << press;
            ASSERT_NE(after, shown.begin()) << press;
            const auto step = static_cast<std::size_t>(after - shown.begin());
            EXPECT_NE(pictures[step], pictures[step - 1]) << press;
            const double due = std::max(press, shown[step - 1] + machine.timing().refreshSeconds);
            EXPECT_EQ(shown[step], machine.firstWakeFrom(due)) << press;
            EXPECT_LE(shown[step], due + latest(lateness)) << press;
        }
    }
}

}  // namespace
}  // namespace korval

#pragma once
// A machine for the PC's tests: its clock moves on only while the PC waits, so the program's own
// work takes no time at all, and the keys come at the times a test gives. Told to, it wakes late
// from every wait, as a loaded machine does. It records what the PC showed and sounded, and when.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace korval::testing {

// What a desktop and a browser allow.
inline MachineTiming desktopTiming() { return MachineTiming{}; }
inline MachineTiming browserTiming() {
    MachineTiming timing;
    timing.shortestWaitSeconds = 0.004;
    timing.longestWorkSeconds = 0.016;
    return timing;
}

class FakeMachine final : public Machine {
public:
    // Readings of the clock at one moment beyond this mean the program never gives the processor
    // back; a session still going after this long has lost its way.
    static constexpr long readingsWithoutWaiting = 2000000;
    static constexpr double longestSessionSeconds = 3600;

    struct Shown {
        double time;
        std::vector<std::uint8_t> lit;
        TextCells cells;
    };
    struct Sounded {
        double time;
        Tone tone;
    };

    explicit FakeMachine(MachineTiming timing = desktopTiming(), double startClock = 36000.0)
        : timing_(timing), startClock_(startClock) {}

    // The player's hands, at times from the start.
    void pressAt(double time, int physicalKey, const std::string& key) {
        events_.emplace(time, [=, this](MachineEvents& pc) { pc.keyPressed(physicalKey, key, now_); });
    }
    void releaseAt(double time, int physicalKey) {
        events_.emplace(time, [=](MachineEvents& pc) { pc.keyReleased(physicalKey); });
    }
    // A key pressed and let go at once.
    void tapAt(double time, const std::string& key) {
        pressAt(time, tappedKey, key);
        releaseAt(time, tappedKey);
    }
    void quitAt(double time) {
        events_.emplace(time, [](MachineEvents& pc) { pc.quitRequested(); });
    }
    void pressPauseAt(double time) {
        events_.emplace(time, [](MachineEvents& pc) { pc.holdRequested(); });
    }

    // Wakes from every wait that long after its deadline or its event.
    void wakeLate(double seconds) {
        lateness_ = [seconds] { return seconds; };
    }
    // Wakes late by an amount drawn anew for every wait, up to `most`; one seed gives one series.
    void wakeLateByUpTo(double most, std::uint32_t seed) {
        lateness_ = [most, engine = std::mt19937(seed)]() mutable {
            return most * static_cast<double>(engine()) / static_cast<double>(std::mt19937::max());
        };
    }

    // An adapter with no graphics: the program ends at its start.
    bool withoutGraphics = false;

    // Looks at every picture as it is shown.
    std::function<void(const ScreenPicture&)> watchShows;

    double now() const { return now_; }
    std::uint32_t tickAt(double time) const { return clockTicksAt(startClock_ + time); }
    const std::vector<Shown>& shown() const { return shown_; }
    const std::vector<Sounded>& sounded() const { return sounded_; }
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

    bool offersGraphics(DisplayMode mode) const override {
        return !withoutGraphics && mode == DisplayMode::graphics720x348;
    }
    MachineTiming timing() const override { return timing_; }
    double steadySeconds() override {
        if (++readingsAtThisMoment_ > readingsWithoutWaiting) throw std::runtime_error("the program never waits");
        return now_;
    }
    double secondsSinceMidnight() override { return std::fmod(startClock_ + now_, secondsPerDay); }

    void takeEvents(MachineEvents& pc) override {
        while (!events_.empty() && events_.begin()->first <= now_) {
            auto deliver = std::move(events_.begin()->second);
            events_.erase(events_.begin());
            deliver(pc);
        }
    }

    void waitUntil(double deadline, WaitKind /*kind*/) override {
        waitStarts_.push_back(now_);
        const double nextEvent = events_.empty() ? std::numeric_limits<double>::infinity() : events_.begin()->first;
        const double until = std::min(deadline, nextEvent);
        if (now_ > longestSessionSeconds) throw std::runtime_error("the program runs on past its session");
        if (until > now_) {
            now_ = until + lateness_();
            readingsAtThisMoment_ = 0;
            wakes_.push_back(now_);
        }
    }

    void show(const ScreenPicture& picture) override {
        const std::size_t size = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
        shown_.push_back({now_, std::vector<std::uint8_t>(picture.lit, picture.lit + size), *picture.cells});
        if (watchShows) watchShows(picture);
    }
    void sound(const Tone& tone) override { sounded_.push_back({now_, tone}); }
    void silence() override {}
    void ended(int status, const ScreenPicture& /*picture*/) override { endings_.push_back(status); }
    void holding(bool held) override { holdings_.push_back({now_, held}); }
    // When the PC said it held the program, and when it let go.
    const std::vector<std::pair<double, bool>>& holdings() const { return holdings_; }
    // The statuses the machine was told the program ended with.
    const std::vector<int>& endedWith() const { return endings_; }

private:
    static constexpr int tappedKey = 1000;

    MachineTiming timing_;
    double startClock_;
    double now_ = 0;
    long readingsAtThisMoment_ = 0;
    std::vector<double> waitStarts_;
    std::vector<double> wakes_;
    std::function<double()> lateness_ = [] { return 0.0; };
    std::multimap<double, std::function<void(MachineEvents&)>> events_;
    std::vector<Shown> shown_;
    std::vector<Sounded> sounded_;
    std::vector<int> endings_;
    std::vector<std::pair<double, bool>> holdings_;
};

}  // namespace korval::testing

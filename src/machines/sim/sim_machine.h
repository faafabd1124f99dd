#pragma once
// The simulated machine: a complete platform in memory, for tests and for korval-sim. Its clock
// is virtual and advances by a fixed quantum at every poll, so a whole game runs in a moment and
// the same inputs always give the same result.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/key_buffer.h"
#include "platform/platform.h"
#include "platform/screen_picture.h"
#include "platform/tone_schedule.h"

namespace korval {

struct SimSettings {
    std::set<DisplayMode> graphicsModes{DisplayMode::graphics720x348};  // the graphics modes the machine offers
    double startClock = 36000.0;  // seconds since midnight when the machine starts
    std::int64_t pollMicroseconds = 100;  // the virtual time one poll of the keyboard or clock takes
};

// A tone as the program queued it, with the virtual time at which it did.
struct QueuedTone {
    double time = 0;  // virtual seconds since the machine started
    int hz = 0;
    double ticks = 0;
};

// Watches the machine: told at every poll (after time has advanced), every text write and every
// clear. A test or the simulator's command interpreter runs here while the program waits.
class SimObserver {
public:
    virtual ~SimObserver() = default;
    virtual void polled() {}
    virtual void textWritten(int /*row*/, int /*column*/, std::string_view /*text*/) {}
    virtual void aboutToClear() {}
};

class SimMachine final : public Platform {
public:
    explicit SimMachine(SimSettings settings = {});

    void setObserver(SimObserver* observer) { observer_ = observer; }

    // Types a key now, into the 15-place keyboard buffer; false when the buffer was full.
    bool type(const std::string& key);
    std::size_t keysWaiting() const { return keys_.size(); }

    double elapsedSeconds() const { return static_cast<double>(elapsedMicroseconds_) / 1e6; }
    double secondsSinceMidnight() const;
    // Lets virtual time pass without a poll.
    void advance(double seconds);
    // Sets the wall clock forward (or back, for a negative amount) as a change to or from summer
    // time does; virtual time and the tones go on unchanged.
    void jumpClock(double seconds) { clockJumpSeconds_ += seconds; }

    const DisplaySurface* display() const { return display_; }
    // The font its text mode shows in, by the graphics it offers.
    CellFont textFont() const;
    const std::vector<QueuedTone>& toneLog() const { return toneLog_; }
    void clearToneLog() { toneLog_.clear(); }

    bool offersDisplayMode(DisplayMode mode) const override;
    void attachDisplay(const DisplaySurface& display) override { display_ = &display; }
    void poll() override;
    std::string takeKey() override { return keys_.take(); }
    std::uint32_t clockTicks() override { return clockTicksAt(secondsSinceMidnight()); }
    std::size_t tonesWaiting() override { return tones_.waiting(elapsedSeconds()); }
    void queueTone(const Tone& tone) override;
    void silenceTones() override { tones_.silence(); }
    void spendTime(double seconds) override;
    void textWritten(int row, int column, std::string_view text) override;
    void aboutToClear() override;

private:
    SimSettings settings_;
    std::int64_t elapsedMicroseconds_ = 0;
    double clockJumpSeconds_ = 0;
    KeyBuffer keys_;
    ToneSchedule tones_;
    std::vector<QueuedTone> toneLog_;
    const DisplaySurface* display_ = nullptr;
    SimObserver* observer_ = nullptr;
};

}  // namespace korval

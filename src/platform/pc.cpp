#include "platform/pc.h"

#include <algorithm>

namespace korval {

namespace {
// The program answers a key, a tick or its own drawing over a few polls (a key read, then the
// clock read that times it); only after this many polls with nothing new has it gone idle.
constexpr int quietPollsBeforeIdle = 8;
// A program that goes on answering without ever going idle still has its picture shown this often.
constexpr double longestUnshownSeconds = 0.1;
// A look for the machine's events costs more than the program's poll itself; while the program
// answers, one look this often is enough.
constexpr double eventLookSeconds = 0.0005;
// A wait for the next tick ends this late, so that the time of day has certainly passed it.
constexpr double tickMarginSeconds = 0.001;
// Work that runs late (a slow drawing, a timer that woke late) is made good on the work that
// follows, up to this much: a busy machine wakes a few milliseconds late, a hidden browser tab
// only about once a second.
constexpr double lateWorkMadeGood = 1.0;
// An idle PC still looks at its machine this often, whatever it waits for.
constexpr double longestIdleSeconds = 1.0;
}  // namespace

Pc::Pc(Machine& machine)
    : machine_(machine),
      timing_(machine.timing()),
      textFont_(textModeFont(machine.offersGraphics(DisplayMode::graphics720x348),
                             machine.offersGraphics(DisplayMode::graphics640x200))),
      tickAtLastPoll_(tickOfTheDay()),
      lastWaitEnd_(machine.steadySeconds()) {}

bool Pc::offersDisplayMode(DisplayMode mode) const {
    return mode == DisplayMode::text || machine_.offersGraphics(mode);
}

void Pc::attachDisplay(const DisplaySurface& display) {
    display_ = &display;
    shownOnce_ = false;
    changesAtLastPoll_ = display.changes;
}

std::uint32_t Pc::clockTicks() {
    clockReadAt_ = machine_.steadySeconds();
    return tickOfTheDay();
}

std::uint32_t Pc::tickOfTheDay() { return clockTicksAt(machine_.secondsSinceMidnight()); }

// The picture is shown when the program goes idle, as it then shows what it has drawn to the
// end: a step half done (the cross taken off, not yet put back) is never a picture of its own.
bool Pc::poll() {
    workGoesOn_ = false;
    // A machine whose clock moves only while it waits spends the poll's own time there first.
    if (timing_.pollSeconds > 0) wait(machine_.steadySeconds() + timing_.pollSeconds, WaitKind::work);
    catchUp();
    const double now = machine_.steadySeconds();
    if (answering()) {
        if (unshownSince_ && now - *unshownSince_ >= longestUnshownSeconds) showIfDue(now);
        if (now - lastWaitEnd_ >= timing_.longestWorkSeconds) {
            showIfDue(now);
            wait(now, WaitKind::work);
        }
    } else {
        showIfDue(now);
        wait(nextWakeUp(now), WaitKind::idle);
    }
    return !quitRequested_;
}

void Pc::catchUp(bool afterWait) {
    const double now = machine_.steadySeconds();
    if (afterWait || now - lastEventLook_ >= eventLookSeconds) {
        machine_.takeEvents(*this);
        lastEventLook_ = now;
    }
    if (held_) standStill();
    keyboard_.typeRepeats(now);
    // Keys dropped at one look sound as one beep, as beeps at one moment would.
    if (keyboard_.keysDroppedSinceLastLook()) machine_.beep(PcKeyboard::fullBufferBeep);
    if (!quitRequested_ || quitDelivered_) return;
    // Once told to quit, the machine is silent, so that the end does not wait on sound.
    quitDelivered_ = true;
    silenceTones();
}

bool Pc::answering() {
    const std::uint32_t tick = tickOfTheDay();
    const bool newTick = tick != tickAtLastPoll_;
    tickAtLastPoll_ = tick;
    const std::uint64_t changes = display_ != nullptr ? display_->changes : 0;
    const bool drawn = changes != changesAtLastPoll_;
    changesAtLastPoll_ = changes;
    if (pictureChanged() && !unshownSince_) unshownSince_ = machine_.steadySeconds();
    const bool keys = keyboard_.keysMovedSinceLastLook();
    quietPolls_ = newTick || drawn || keys ? 0 : std::min(quietPolls_ + 1, quietPollsBeforeIdle);
    return quietPolls_ < quietPollsBeforeIdle;
}

bool Pc::pictureChanged() const { return display_ != nullptr && (!shownOnce_ || display_->changes != changesShown_); }

std::optional<double> Pc::nextShowTime() const {
    if (!pictureChanged()) return std::nullopt;
    return shownOnce_ ? lastShow_ + timing_.refreshSeconds : 0;
}

void Pc::showIfDue(double now) {
    const auto due = nextShowTime();
    if (!due || now < *due) return;
    machine_.show(painter_.paint(*display_, textFont_));
    changesShown_ = display_->changes;
    shownOnce_ = true;
    lastShow_ = now;
    unshownSince_.reset();
}

// A program that has not read the clock for a while (a menu waiting for its key) is not woken by
// its ticks, nor one that has not asked for the tones by their ends: nothing it does could change.
double Pc::nextWakeUp(double now) {
    double wakeUp = now + longestIdleSeconds;
    if (now - clockReadAt_ < longestIdleSeconds) {
        wakeUp = std::min(wakeUp, now + secondsToNextTick(machine_.secondsSinceMidnight()) + tickMarginSeconds);
    }
    if (const auto show = nextShowTime()) wakeUp = std::min(wakeUp, *show);
    if (const auto repeat = keyboard_.nextRepeat()) wakeUp = std::min(wakeUp, *repeat);
    if (const auto toneEnd = tones_.nextEnd(now); toneEnd && now - tonesAskedAt_ < longestIdleSeconds) {
        wakeUp = std::min(wakeUp, *toneEnd);
    }
    return std::max(wakeUp, now);
}

void Pc::wait(double deadline, WaitKind kind) {
    machine_.waitUntil(deadline, kind);
    lastWaitEnd_ = machine_.steadySeconds();
    catchUp(true);
}

std::size_t Pc::tonesWaiting() {
    tonesAskedAt_ = machine_.steadySeconds();
    return quitDelivered_ ? 0 : tones_.waiting(tonesAskedAt_);
}

void Pc::queueTone(const Tone& tone) {
    if (quitDelivered_) return;
    tones_.queue(tone, machine_.steadySeconds());
    machine_.sound(tone);
}

void Pc::silenceTones() {
    tones_.silence();
    machine_.silence();
}

bool Pc::spendTime(double seconds) {
    // Work given one item after another (the loading) takes its total time: what drawing and
    // showing took beyond an item's time is taken off the items that follow.
    const double now = machine_.steadySeconds();
    spentUntil_ = (workGoesOn_ ? std::max(spentUntil_, now - lateWorkMadeGood) : now) + seconds;
    workGoesOn_ = true;
    for (;;) {
        // A window closed during the work ends the program there.
        catchUp();
        if (quitRequested_) return false;
        const double time = machine_.steadySeconds();
        showIfDue(time);
        if (spentUntil_ - time <= timing_.shortestWaitSeconds) return true;
        wait(std::min(spentUntil_, nextShowTime().value_or(spentUntil_)), WaitKind::work);
    }
}

void Pc::ended(int status) {
    if (display_ == nullptr) return;
    machine_.ended(status, painter_.paint(*display_, textFont_));
}

void Pc::keyPressed(int physicalKey, const std::string& key, double at) {
    if (held_) {
        held_ = false;
        keyboard_.pressUntyped(physicalKey, key, at);
        return;
    }
    keyboard_.press(physicalKey, key, at);
}

void Pc::keyTyped(const std::string& key) {
    if (held_) {
        held_ = false;
        return;
    }
    keyboard_.type(key);
}

// Pause is a key pressed, so the key held before it repeats no more; Pause itself never repeats.
void Pc::holdRequested() {
    held_ = true;
    keyboard_.releaseAll();
}

void Pc::standStill() {
    machine_.holding(true);
    while (held_ && !quitRequested_) {
        const double now = machine_.steadySeconds();
        showIfDue(now);
        machine_.waitUntil(now + longestIdleSeconds, WaitKind::idle);
        machine_.takeEvents(*this);
    }
    machine_.holding(false);
    const double now = machine_.steadySeconds();
    lastEventLook_ = now;
    lastWaitEnd_ = now;
}

}  // namespace korval

#include "machines/desktop/sdl_platform.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "machines/desktop/key_mapping.h"
#include "machines/desktop/local_clock.h"

namespace korval {

namespace {
// While the picture keeps changing (stars appearing, a blink), a poll with nothing new gives
// up this much instead of waiting for the next tick.
constexpr double changingPictureYield = 0.001;
// While tones sound, a wait ends this soon so that the program sees a place come free.
constexpr double toneWatchInterval = 0.005;
constexpr double millisecondsPerSecond = 1000.0;
// Work given again within this time continues the work before it.
constexpr double continuedWorkGap = 0.1;
}  // namespace

SdlSession::SdlSession() { SDL_Init(SDL_INIT_EVENTS); }
SdlSession::~SdlSession() { SDL_Quit(); }

SdlPlatform::SdlPlatform(const DesktopOptions& options)
    : options_(options),
      window_(options.phosphor, options.fullScreen),
      speaker_(options.mute),
      refreshSeconds_(window_.refreshSeconds()),
      tickAtLastPoll_(clockTicksAt(localSecondsSinceMidnight())) {}

bool SdlPlatform::offersDisplayMode(int mode) const {
    if (mode == 0) return true;
    if (!window_.isOpen()) return false;
    switch (options_.screen) {
        case ScreenChoice::hercules720x348: return mode == 3;
        case ScreenChoice::colour640x200: return mode == 2;
        case ScreenChoice::none: break;
    }
    return false;
}

std::uint32_t SdlPlatform::clockTicks() { return clockTicksAt(localSecondsSinceMidnight()); }

// Once told to quit, the machine is silent, so that the end does not wait on sound.
std::size_t SdlPlatform::tonesWaiting() { return quitDelivered_ ? 0 : speaker_.waiting(steadySeconds()); }

void SdlPlatform::queueTone(const Tone& tone) {
    if (!quitDelivered_) speaker_.queue(tone, steadySeconds());
}

void SdlPlatform::poll() {
    const bool typed = catchUp();
    const std::uint32_t tick = clockTicks();
    const bool newTick = tick != tickAtLastPoll_;
    tickAtLastPoll_ = tick;
    const std::uint64_t changes = display_ != nullptr ? display_->changes : 0;
    const bool pictureChanging = changes != changesAtLastPoll_;
    changesAtLastPoll_ = changes;
    // Keys waiting in the buffer are there for the program's next read, at once, as on the PC.
    if (typed || newTick || keyboard_.keysWaiting()) return;

    giveProcessorBack(pictureChanging);
    catchUp();
}

bool SdlPlatform::catchUp() {
    const double now = steadySeconds();
    const bool typed = takeEvents(now);
    endIfQuitRequested();
    presentIfDue(now);
    return typed;
}

void SdlPlatform::giveProcessorBack(bool pictureChanging) {
    if (pictureChanging) {
        std::this_thread::sleep_for(std::chrono::duration<double>(changingPictureYield));
    } else {
        waitUntil(nextWakeUp(steadySeconds()));
    }
}

void SdlPlatform::spendTime(double seconds) {
    // Work given one after another (the items of the loading) takes its total time: what drawing
    // and showing took beyond an item's time is taken off the next one.
    const double start = steadySeconds();
    const double deadline = (start - spentUntil_ < continuedWorkGap ? spentUntil_ : start) + seconds;
    spentUntil_ = deadline;
    for (double now = steadySeconds(); now < deadline; now = steadySeconds()) {
        takeEvents(now);
        // A window closed during the loading ends the program there, not at the menu's first poll.
        endIfQuitRequested();
        presentIfDue(now);
        waitUntil(std::min(deadline, nextPresentTime().value_or(deadline)));
    }
}

bool SdlPlatform::takeEvents(double now) {
    bool typed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        typed = keyboard_.handle(event, now) || typed;
        handle(event);
    }
    return keyboard_.repeat(now) || typed;
}

void SdlPlatform::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat == 0 && switchesFullScreen(event.key.keysym.sym, event.key.keysym.mod)) {
                window_.switchFullScreen();
            }
            break;
        case SDL_WINDOWEVENT:
            window_.handle(event.window);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keyboard_.releaseAll();
            break;
        default:
            break;
    }
}

void SdlPlatform::endIfQuitRequested() {
    if (!quitRequested_ || quitDelivered_) return;
    quitDelivered_ = true;
    speaker_.silence();
    throw ProgramEnd{0};
}

bool SdlPlatform::pictureChanged() const {
    if (display_ == nullptr) return false;
    return !shownOnce_ || display_->changes != changesShown_ || window_.needsRedraw();
}

std::optional<double> SdlPlatform::nextPresentTime() const {
    if (!pictureChanged()) return std::nullopt;
    return lastPresent_ + refreshSeconds_;
}

void SdlPlatform::presentIfDue(double now) {
    const auto due = nextPresentTime();
    if (!due || (shownOnce_ && now < *due)) return;
    window_.show(*display_);
    changesShown_ = display_->changes;
    shownOnce_ = true;
    lastPresent_ = now;
}

double SdlPlatform::nextWakeUp(double now) {
    double wakeUp = now + secondsToNextTick(localSecondsSinceMidnight());
    if (const auto present = nextPresentTime()) wakeUp = std::min(wakeUp, *present);
    if (const auto repeat = keyboard_.nextRepeat()) wakeUp = std::min(wakeUp, *repeat);
    if (speaker_.waiting(now) > 0) wakeUp = std::min(wakeUp, now + toneWatchInterval);
    return wakeUp;
}

void SdlPlatform::waitUntil(double deadline) {
    const double remaining = deadline - steadySeconds();
    if (remaining <= 0) return;
    const auto wholeMilliseconds = static_cast<int>(remaining * millisecondsPerSecond);
    if (wholeMilliseconds > 0 && SDL_WaitEventTimeout(nullptr, wholeMilliseconds) != 0) return;
    // The fraction of a millisecond that SDL's wait cannot time.
    const double rest = deadline - steadySeconds();
    if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
}

void SdlPlatform::ended(int /*status*/) {
    const bool textMode = display_ != nullptr && display_->mode == 0;
    window_.close();
    if (textMode) printTextScreen();
}

void SdlPlatform::printTextScreen() const {
    for (const auto& row : display_->textCells) {
        std::string line(row.begin(), row.end());
        std::replace(line.begin(), line.end(), '\0', ' ');
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty()) std::cout << line << '\n';
    }
    std::cout.flush();
}

}  // namespace korval

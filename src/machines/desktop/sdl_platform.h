#pragma once
// The desktop machine: a window for the display, the keyboard, the local clock and the speaker,
// all through SDL. At a poll that finds nothing new it gives the processor back.

#include <cstdint>
#include <optional>

#include "platform/platform.h"
#include "machines/desktop/options.h"
#include "machines/desktop/sdl_display.h"
#include "machines/desktop/sdl_keyboard.h"
#include "machines/desktop/sdl_speaker.h"

namespace korval {

// Starts SDL's events (and with them its handling of SIGINT and SIGTERM as a request to quit)
// before anything else, and stops SDL after everything else.
class SdlSession {
public:
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

class SdlPlatform final : public Platform {
public:
    explicit SdlPlatform(const DesktopOptions& options);

    bool offersDisplayMode(int mode) const override;
    void attachDisplay(const DisplaySurface& display) override { display_ = &display; }
    void poll() override;
    std::string takeKey() override { return keyboard_.take(); }
    std::uint32_t clockTicks() override;
    std::size_t tonesWaiting() override;
    void queueTone(const Tone& tone) override;
    void silenceTones() override { speaker_.silence(); }
    void spendTime(double seconds) override;
    void ended(int status) override;

private:
    // Takes the events, ends the program when told to quit and shows a changed picture when it
    // is due; true when a key was typed.
    bool catchUp();
    // At a poll that found nothing new: a moment while the picture is changing, else until the
    // next clock tick or event.
    void giveProcessorBack(bool pictureChanging);
    // Takes every waiting event; true when a key was typed.
    bool takeEvents(double now);
    void handle(const SDL_Event& event);
    void endIfQuitRequested();
    bool pictureChanged() const;
    void presentIfDue(double now);
    std::optional<double> nextPresentTime() const;
    // Waits for an event until `deadline` (steady seconds) at the latest.
    void waitUntil(double deadline);
    double nextWakeUp(double now);
    void printTextScreen() const;

    SdlSession session_;
    DesktopOptions options_;
    SdlDisplay window_;
    SdlSpeaker speaker_;
    SdlKeyboard keyboard_;
    const DisplaySurface* display_ = nullptr;

    double refreshSeconds_ = 0;
    double lastPresent_ = 0;
    std::uint64_t changesShown_ = 0;
    bool shownOnce_ = false;

    std::uint32_t tickAtLastPoll_ = 0;
    std::uint64_t changesAtLastPoll_ = 0;

    double spentUntil_ = 0;

    bool quitRequested_ = false;
    bool quitDelivered_ = false;
};

}  // namespace korval

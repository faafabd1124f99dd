#pragma once
// The desktop machine: SDL's window for the display, its keyboard and gamepad events, its audio
// device for the speaker, and the local clock. It supplies only these primitives; the PC it runs
// decides the rest.

#include <SDL.h>

#include "machines/desktop/options.h"
#include "machines/desktop/sdl_display.h"
#include "machines/desktop/sdl_gamepad.h"
#include "machines/desktop/sdl_keyboard.h"
#include "machines/desktop/sdl_speaker.h"
#include "machines/desktop/stop_signals.h"
#include "platform/machine.h"

namespace korval {

// Starts SDL's events before anything of SDL's else, and stops SDL after everything else, unless
// the display was lost.
class SdlSession {
public:
    SdlSession();
    ~SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

class SdlMachine final : public Machine {
public:
    explicit SdlMachine(const DesktopOptions& options);

    bool offersGraphics(DisplayMode mode) const override;
    MachineTiming timing() const override;
    double steadySeconds() override;
    double secondsSinceMidnight() override;
    void takeEvents(MachineEvents& pc) override;
    void waitUntil(double deadline, WaitKind kind) override;
    void show(const ScreenPicture& picture) override { window_.show(picture); }
    void sound(const Tone& tone) override { speaker_.queue(tone); }
    void silence() override { speaker_.silence(); }
    void beep(const Tone& tone) override { speaker_.beep(tone); }
    // Closes the window; a program that ended in text mode leaves its text on standard output.
    void ended(int status, const ScreenPicture& picture) override;

    // The process's exit status for a program that ended with `programStatus`: the program's own,
    // unless the machine failed under it (desktop_endings.h) or its text screen could not be
    // written.
    int exitStatus(int programStatus) const;

private:
    void handle(const SDL_Event& event, MachineEvents& pc);
    // Waits until `deadline` or an event; true when an event came.
    bool waitForEvent(double deadline);

    StopSignals stopSignals_;
    SdlSession session_;
    DesktopOptions options_;
    SdlDisplay window_;
    SdlSpeaker speaker_;
    SdlKeyboard keyboard_;
    SdlGamepads gamepads_;
    bool textLost_ = false;
};

}  // namespace korval

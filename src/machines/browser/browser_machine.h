#pragma once
// The browser as the machine: the canvas for the display, the page's keys, the local time of day
// and Web Audio for the speaker. The program's own polling loop runs unchanged; each wait hands
// control back to the page, whose events arrive meanwhile and reach the PC at its next look.

#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace korval {

// What the page does with a key the browser reports.
enum class KeyHandling {
    none = 0,  // the browser keeps it: no key of the PC, or one the browser uses (the page knows these numbers)
    typed = 1,  // the program gets it; the browser's own action for it is prevented
};

class BrowserMachine final : public Machine {
public:
    BrowserMachine();

    // The page's events. `browserKey` is the KeyboardEvent.key value of a key pressed without
    // Ctrl, Alt or Meta, `physicalKey` a number for its KeyboardEvent.code, `browserRepeat` marks
    // the browser's own repeat, which the PC's typematic replaces.
    KeyHandling keyDown(std::string_view browserKey, int physicalKey, bool browserRepeat);
    void keyUp(int physicalKey);
    void keysLost();
    void clicked() { restartAsked_ = true; }

    bool offersGraphics(DisplayMode mode) const override { return mode == graphics_; }
    MachineTiming timing() const override;
    double steadySeconds() override;
    double secondsSinceMidnight() override;
    void takeEvents(MachineEvents& pc) override;
    void waitUntil(double deadline, WaitKind kind) override;
    void show(const ScreenPicture& picture) override;
    void sound(const Tone& tone) override;
    void silence() override;
    // A page does not end: the program's last screen stays until a key or a click, and then the
    // page starts a fresh program; this one never comes back.
    void ended(int status, const ScreenPicture& picture) override;

private:
    void awaitRestart();

    struct KeyEvent {
        enum class Kind { press, release, lost };
        Kind kind;
        int physicalKey = 0;
        std::string key;
        double at = 0;
    };

    const DisplayMode graphics_;
    std::vector<KeyEvent> events_;
    bool restartAsked_ = false;
};

}  // namespace korval

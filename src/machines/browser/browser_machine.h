#pragma once
// The browser as the machine: the canvas for the display, the page's keys and gamepads, the local
// time of day and Web Audio for the speaker. The program's own polling loop runs unchanged; each
// wait hands control back to the page, whose events arrive meanwhile and reach the PC at its next
// look.

#include <string>
#include <string_view>
#include <vector>

#include "platform/gamepad.h"
#include "platform/machine.h"

namespace korval {

// What the page does with a key the browser reports.
enum class KeyHandling {
    none = 0,  // the browser keeps it: no key of the PC, or one the browser uses (the page knows these numbers)
    typed = 1,  // the program gets it; the browser's own action for it is prevented
};

// What a look at a pad's button or stick did (the page knows these numbers).
enum class PadHandling {
    none = 0,  // nothing changed
    changed = 1,  // a key of the PC went down or up
    steered = 2,  // a direction went down: the player steers with the pad
};

class BrowserMachine final : public Machine {
public:
    BrowserMachine();

    // The page's events. `browserKey` is the KeyboardEvent.key value of a key pressed without
    // Ctrl, Alt or Meta, `physicalKey` a number for its KeyboardEvent.code, `browserRepeat` marks
    // the browser's own repeat, which the PC's typematic replaces.
    KeyHandling keyDown(std::string_view browserKey, int physicalKey, bool browserRepeat);
    void keyUp(int physicalKey);
    // The page lost the keyboard: whatever its keys and pads held is let go.
    void keysLost();
    void clicked() { restartAsked_ = true; }
    // The page holds the program as the Pause key does (its pause control, or the page hidden),
    // or asks it to stop as a system asks a desktop program to (whoever drives the page).
    void hold() { events_.holdRequested(); }
    void quit() { events_.quitRequested(); }
    // The page has a game to replay: this run ends at once, and the next starts without a key.
    void startOver();

    // A pad of the standard mapping as the page reads it once a frame, by its Gamepad.index: the
    // look with the pad's Gamepad.timestamp (false: the index is no pad's, and the page reads no
    // more of it), each button by its number in the mapping, then the left stick (axes 0 and 1).
    bool padLook(double pad, double changedMilliseconds);
    PadHandling padButton(double pad, int number, bool pressed);
    PadHandling padStick(double pad, double x, double y);
    void padGone(double pad);

    bool offersGraphics(DisplayMode mode) const override { return mode == graphics_; }
    MachineTiming timing() const override;
    double steadySeconds() override;
    double secondsSinceMidnight() override;
    void takeEvents(MachineEvents& pc) override;
    void waitUntil(double deadline, WaitKind kind) override;
    void show(const ScreenPicture& picture) override;
    void sound(const Tone& tone) override;
    void silence() override;
    void holding(bool held) override;
    void beep(const Tone& tone) override;
    // A page does not end: the program's last screen stays until a key or a click, and then the
    // page starts a fresh program; this one never comes back.
    void ended(int status, const ScreenPicture& picture) override;

private:
    const char* endKind(int status) const;
    void awaitRestart();

    // The page's keys and pads as the PC's events, kept until the PC takes them.
    class KeyEvents final : public MachineEvents {
    public:
        void keyPressed(int physicalKey, const std::string& key, double at) override;
        void keyReleased(int physicalKey, double at) override;
        void keysLost() override;
        // The page types nothing without a key.
        void keyTyped(const std::string& /*key*/) override {}
        void quitRequested() override;
        void holdRequested() override;

        void handTo(MachineEvents& pc) const;
        void clear() { events_.clear(); }
        std::size_t size() const { return events_.size(); }
        // The keys pressed by the events from `first` on.
        std::vector<std::string> keysPressedFrom(std::size_t first) const;

    private:
        struct KeyEvent {
            enum class Kind { press, release, lost, quit, hold };
            Kind kind;
            int physicalKey = 0;
            std::string key;
            double at = 0;
        };

        std::vector<KeyEvent> events_;
    };

    // What the pad's events since `first` did; a press asks for the next run too, as a key does.
    PadHandling fromPad(std::size_t first);

    const DisplayMode graphics_;
    KeyEvents events_;
    StandardPads pads_;
    bool restartAsked_ = false;
    bool startOver_ = false;
    bool quitSent_ = false;
};

}  // namespace korval

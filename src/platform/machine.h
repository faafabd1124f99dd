#pragma once
// What a machine gives the PC that runs on it: its primitives, and nothing of the game.
// Events come in, the machine waits until a time or an event, shows a picture, sounds tones and
// tells the time; the PC (platform/pc.h) decides everything else the same way on every machine.

#include <limits>
#include <string>

#include "platform/display_surface.h"
#include "platform/screen_picture.h"
#include "platform/tone.h"

namespace korval {

// What a machine's events do to the PC it runs.
class MachineEvents {
public:
    // `physicalKey` names the key on the machine's keyboard (any number unique to it), `key` is
    // what it types on the PC, `at` when it went down or came up (steady seconds): the repeats of
    // a held key that fell due before then are typed first, however late the PC takes the event.
    virtual void keyPressed(int physicalKey, const std::string& key, double at) = 0;
    virtual void keyReleased(int physicalKey, double at) = 0;
    // A key typed with no key held (a character from an input method).
    virtual void keyTyped(const std::string& key) = 0;
    // The machine lost the keyboard: the releases of the keys held now will not come.
    virtual void keysLost() = 0;
    // The player closed the window or the system asked the program to stop.
    virtual void quitRequested() = 0;
    // The player pressed Pause, or the machine holds the program for a reason of its own (a page
    // hidden): the PC holds the program until the next key (platform/pc.h).
    virtual void holdRequested() = 0;

protected:
    ~MachineEvents() = default;
};

enum class WaitKind {
    idle,  // the program has nothing to do until then: it waits for the player or the clock
    work,  // the time the program's own work takes, or the machine's turn in a long stretch of it
};

// How finely a machine's time can be cut.
struct MachineTiming {
    double refreshSeconds = 1.0 / 60;  // a changed picture is shown at most this often
    double shortestWaitSeconds = 0;  // a machine whose timers wait no shorter: work time below it is saved up
    // The longest the program may work without a wait, for a machine that handles its events and
    // draws its pictures only while the program waits.
    double longestWorkSeconds = std::numeric_limits<double>::infinity();
    // What one poll of the program costs on a machine whose clock moves only while it waits (a
    // simulated one): the PC spends it as work at every poll. A real machine's clock runs on its own.
    double pollSeconds = 0;
};

class Machine {
public:
    virtual ~Machine() = default;

    // The graphics modes of the machine's adapter; text mode is always there.
    virtual bool offersGraphics(DisplayMode mode) const = 0;
    virtual MachineTiming timing() const = 0;

    // A steady clock that never goes back, and the local time of day, both in seconds.
    virtual double steadySeconds() = 0;
    virtual double secondsSinceMidnight() = 0;

    // Hands every event that came since the last call to the PC.
    virtual void takeEvents(MachineEvents& events) = 0;
    // Gives the processor back until `deadline` (steady seconds), or until an event comes.
    virtual void waitUntil(double deadline, WaitKind kind) = 0;

    virtual void show(const ScreenPicture& picture) = 0;

    // Sounds a tone once the tones given before it have ended.
    virtual void sound(const Tone& tone) = 0;
    virtual void silence() = 0;
    // Sounds a beep at once over the tones, which keep their time: the PC keyboard handler's own,
    // at a key that finds the buffer full.
    virtual void beep(const Tone& tone) = 0;

    // The PC holds the program (true) until the next key, or no longer holds it: a machine may say
    // so beside the picture, never in it.
    virtual void holding(bool /*held*/) {}

    // The program has ended with `status`, showing `picture` last.
    virtual void ended(int /*status*/, const ScreenPicture& /*picture*/) {}
};

}  // namespace korval

#pragma once
// The one interface between the program's services and a machine. The services are written once
// over it; the PC (platform/pc.h) implements it on every machine's primitives.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock_ticks.h"
#include "platform/display_surface.h"
#include "platform/tone.h"

namespace korval {

class Platform {
public:
    virtual ~Platform() = default;

    // Display: which modes the machine's adapter offers (text always), and the surface that the
    // screen service draws on, given once; the machine shows it as it changes.
    virtual bool offersDisplayMode(DisplayMode mode) const = 0;
    virtual void attachDisplay(const DisplaySurface& display) = 0;

    // Every read of the keyboard or the clock lands here first: the PC gives the processor back
    // once the program has gone idle. False once the machine has been told to quit: the program
    // then ends.
    [[nodiscard]] virtual bool poll() = 0;

    // Keyboard: the oldest waiting key, "" when none. Plain keys are one character, extended keys
    // character 0 followed by the scan code.
    virtual std::string takeKey() = 0;

    // Clock: ticks since midnight.
    virtual std::uint32_t clockTicks() = 0;

    // Speaker: tones sound one after another in the background. Waiting tones include the one
    // sounding now.
    virtual std::size_t tonesWaiting() = 0;
    virtual void queueTone(const Tone& tone) = 0;
    virtual void silenceTones() = 0;

    // Work that took this long on the machines the game was made for (reading the map data).
    // False, at once, once the machine has been told to quit.
    [[nodiscard]] virtual bool spendTime(double seconds) = 0;

    // Told once when the program has ended (its tones sounded out), the display still attached.
    virtual void ended(int /*status*/) {}
};

}  // namespace korval

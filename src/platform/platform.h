#pragma once
// The one interface between the program and a machine. The services are written once over it;
// each platform (the SDL desktop, the simulated machine, the browser) implements it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korval {

// The PC's timer chip: 1193180 Hz divided by 65536 gives 18.2065 ticks a second, counted from
// midnight and back to 0 at 1573040 ticks (one day).
inline constexpr double clockTicksPerSecond = 18.20648193359375;
inline constexpr double secondsPerClockTick = 1.0 / clockTicksPerSecond;
inline constexpr std::uint32_t clockTicksPerDay = 1573040;
inline constexpr double secondsPerDay = 86400.0;

// The tick count of the day at a time of day in seconds since midnight.
std::uint32_t clockTicksAt(double secondsSinceMidnight);
// How long from a time of day until the clock next ticks.
double secondsToNextTick(double secondsSinceMidnight);

inline constexpr int textRows = 25;
inline constexpr int textColumns = 80;

// What the display shows: a 1-bit picture in graphics modes, the character grid in text mode.
struct DisplaySurface {
    int mode = 0;  // 0 text, 2 the 640x200 graphics, 3 the 720x348 graphics
    int width = 0;  // pixels; 0 in text mode
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height bytes from the top-left, each 0 or 1
    // The character last written into each cell since the last clear, ' ' where none was.
    // In text mode this is what the screen shows; in graphics it shadows the drawn glyphs.
    std::array<std::array<char, textColumns>, textRows> textCells{};
    int textForeground = 7;
    int textBackground = 0;
    int cursorRow = 1;  // 1-based
    int cursorColumn = 1;
    bool cursorVisible = false;
    std::uint64_t changes = 0;  // counts every change, so a platform shows only a changed picture

    std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// A tone for the speaker; its length is kept in 32nds of a clock tick.
struct Tone {
    int hz = 0;
    static constexpr double partsPerTick = 32;
    std::uint32_t thirtySecondTicks = 0;

    double ticks() const { return thirtySecondTicks / partsPerTick; }
    double seconds() const { return ticks() * secondsPerClockTick; }
};

// Thrown to end the program; it unwinds to the platform's main, which exits with the status.
struct ProgramEnd {
    int status = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Display: which graphics modes the machine has (mode 0, text, always), and the surface that
    // the screen service draws on, given once; the platform shows it as it changes.
    virtual bool offersDisplayMode(int mode) const = 0;
    virtual void attachDisplay(const DisplaySurface& display) = 0;

    // Every read of the keyboard or the clock lands here first. The platform decides what a poll
    // costs: the desktop gives the processor back, the simulated machine advances its time.
    // May throw ProgramEnd when the machine is told to quit (a closed window).
    virtual void poll() = 0;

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
    virtual void spendTime(double seconds) = 0;

    // Told after every text write and before every clear, for a machine that watches the screen.
    virtual void textWritten(int /*row*/, int /*column*/, std::string_view /*text*/) {}
    virtual void aboutToClear() {}

    // Told once when the program has ended (its tones sounded out), the display still attached.
    virtual void ended(int /*status*/) {}
};

}  // namespace korval

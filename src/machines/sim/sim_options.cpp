/*
 * Builds the command line that fills a SimSettings, tying each option to a parser that writes into
 * one of its fields, so the settings must still exist when the arguments are read.
 */
#include "machines/sim/sim_options.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

namespace korval {

namespace {

constexpr std::int64_t longestPollMicroseconds = 1000000;

// A clock reading in seconds since midnight, from 0 to just before the next midnight.
OptionValue clockReading(double& target) {
    return {"S", "seconds from 0 to below " + std::to_string(static_cast<int>(secondsPerDay)),
            [&target](std::string_view text) {
                // The text is parsed into a local first, so a refused reading leaves the target as
                // it was.
                double seconds = 0;
                const char* end = text.data() + text.size();
                const auto [stop, fault] = std::from_chars(text.data(), end, seconds);
                // from_chars stops at the first character it cannot use, so "12x" fails on stop !=
                // end. It also accepts "nan", which would pass both range comparisons; isfinite
                // refuses it.
                if (fault != std::errc{} || stop != end || !std::isfinite(seconds) || seconds < 0 ||
                    seconds >= secondsPerDay) {
                    return false;
                }
                target = seconds;
                return true;
            }};
}

}  // namespace

CommandLine simCommandLine(SimSettings& settings) {
    CommandLine commandLine("korval-sim", "[options]",
                            "Commands are read from standard input, one a line; each gets one line of JSON.\n");
    // Each name selects a set of modes, so "none" is the empty set.
    commandLine.addOption(
        "--screen",
        oneOf<std::set<DisplayMode>>(
            {{"720x348", {DisplayMode::graphics720x348}}, {"640x200", {DisplayMode::graphics640x200}}, {"none", {}}},
            settings.graphicsModes),
        "the display: 720x348 offers mode 3 (the default), 640x200 only mode 2,\n"
        "none no graphics mode");
    commandLine.addOption("--clock", clockReading(settings.startClock),
                          "the clock reading at start, seconds since midnight (default 36000)");
    commandLine.addOption("--poll-us",
                          wholeNumber<std::int64_t>("N", 1, longestPollMicroseconds, settings.pollMicroseconds),
                          "the virtual microseconds one poll of the keyboard or the clock takes\n(default 100)");
    commandLine.addOption("--record", fileName(settings.recordFile),
                          "write the game the commands play to FILE once the program\nor the commands end");
    // A replay runs on a machine built without these settings, so the screen, clock and poll
    // options do not affect it; with --record it writes the record again.
    commandLine.addOption(
        "--replay", fileName(settings.replayFile),
        "replay the game of FILE as fast as it runs and check it against\nthe record; no commands are read");
    return commandLine;
}

}  // namespace korval

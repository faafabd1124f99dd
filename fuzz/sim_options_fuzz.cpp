// The simulator's command line on any arguments: settings within their ranges, or one line
// naming the fault, or the help or the version, and never a crash.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "machines/sim/sim_options.h"

namespace {
void require(bool holds) {
    if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The arguments are the input split at its zero bytes.
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    korval::SimSettings settings;
    const korval::CommandLine commandLine = korval::simCommandLine(settings);
    const korval::CommandLineReading reading = commandLine.read(arguments);
    // Only a value the option takes is ever stored, whatever else is wrong on the line.
    require(std::isfinite(settings.startClock) && settings.startClock >= 0 &&
            settings.startClock < korval::secondsPerDay);
    require(settings.pollMicroseconds > 0);
    for (const korval::DisplayMode mode : settings.graphicsModes) {
        require(mode == korval::DisplayMode::graphics640x200 || mode == korval::DisplayMode::graphics720x348);
    }

    std::ostringstream out;
    std::ostringstream errors;
    const std::optional<int> status = commandLine.answer(reading, out, errors);
    switch (reading.outcome) {
        case korval::CommandLineOutcome::run:
            require(!status && out.str().empty() && errors.str().empty());
            break;
        case korval::CommandLineOutcome::showHelp:
        case korval::CommandLineOutcome::showVersion:
            require(status == 0 && !out.str().empty() && errors.str().empty());
            break;
        case korval::CommandLineOutcome::wrong:
            require(status == korval::wrongUsageStatus && out.str().empty());
            require(!reading.error.empty() && errors.str().find('\n') == errors.str().size() - 1);
            break;
    }
    return 0;
}

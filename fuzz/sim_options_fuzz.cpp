// The simulator's command-line options on any arguments: a setting within its range, a message,
// or the help, and never a crash.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>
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
    const korval::SimOptions options = korval::parseSimOptions(arguments);
    if (const auto* settings = std::get_if<korval::SimSettings>(&options)) {
        require(std::isfinite(settings->startClock) && settings->startClock >= 0 && settings->startClock < korval::secondsPerDay);
        require(settings->pollMicroseconds > 0);
        for (const korval::DisplayMode mode : settings->graphicsModes) {
            require(mode == korval::DisplayMode::graphics640x200 || mode == korval::DisplayMode::graphics720x348);
        }
    } else if (const auto* error = std::get_if<korval::SimOptionError>(&options)) {
        require(!error->message.empty());
    }
    return 0;
}

#include "machines/sim/sim_options.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace korval {

namespace {

constexpr std::int64_t longestPollMicroseconds = 1000000;

template <typename Number>
std::optional<Number> numberIn(std::string_view text) {
    Number value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::set<DisplayMode>> screenModes(std::string_view value) {
    if (value == "720x348") return std::set<DisplayMode>{DisplayMode::graphics720x348};
    if (value == "640x200") return std::set<DisplayMode>{DisplayMode::graphics640x200};
    if (value == "none") return std::set<DisplayMode>{};
    return std::nullopt;
}

std::optional<double> clockReading(std::string_view value) {
    const auto seconds = numberIn<double>(value);
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds >= secondsPerDay) return std::nullopt;
    return seconds;
}

std::optional<std::int64_t> pollMicroseconds(std::string_view value) {
    const auto microseconds = numberIn<std::int64_t>(value);
    if (!microseconds || *microseconds < 1 || *microseconds > longestPollMicroseconds) return std::nullopt;
    return microseconds;
}

// Applies one option with its value; false when the value is not one it takes.
bool apply(SimSettings& settings, std::string_view option, std::string_view value) {
    if (option == "--screen") {
        const auto modes = screenModes(value);
        if (modes) settings.graphicsModes = *modes;
        return modes.has_value();
    }
    if (option == "--clock") {
        const auto seconds = clockReading(value);
        if (seconds) settings.startClock = *seconds;
        return seconds.has_value();
    }
    const auto microseconds = pollMicroseconds(value);
    if (microseconds) settings.pollMicroseconds = *microseconds;
    return microseconds.has_value();
}

bool known(std::string_view option) { return option == "--screen" || option == "--clock" || option == "--poll-us"; }

}  // namespace

SimOptions parseSimOptions(const std::vector<std::string>& arguments) {
    SimSettings settings;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view option = arguments[i];
        if (option == "--help" || option == "-h") return SimHelpWanted{};
        if (option == "--version") return SimVersionWanted{};
        std::optional<std::string_view> value;
        if (const auto equals = option.find('='); equals != std::string_view::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
        }
        if (!known(option)) return SimOptionError{"korval-sim: unknown option " + std::string(arguments[i])};
        if (!value) {
            if (i + 1 == arguments.size()) return SimOptionError{"korval-sim: " + std::string(option) + " needs a value"};
            value = arguments[++i];
        }
        if (!apply(settings, option, *value)) {
            return SimOptionError{"korval-sim: bad value for " + std::string(option) + ": " + std::string(*value)};
        }
    }
    return settings;
}

}  // namespace korval

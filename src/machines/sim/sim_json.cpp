/*
 * Builds JSON tokens that are complete in themselves, so a caller can join them with names and
 * commas without escaping anything further.
 */
#include "machines/sim/sim_json.h"

#include <array>
#include <charconv>
#include <cmath>

namespace korval {

std::string jsonString(std::string_view text) {
    constexpr std::string_view hexDigits = "0123456789abcdef";
    std::string json = "\"";
    for (const char c : text) {
        // Without the cast a byte from 0x80 up could be negative and index hexDigits wrongly.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20 || byte >= 0x7f) {
            json += "\\u00";
            json += hexDigits[byte >> 4];
            json += hexDigits[byte & 0xf];
        } else {
            json += c;
        }
    }
    json += '"';
    return json;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) return "null";
    // Fixed notation can be long: 1e308 alone takes 309 digits.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace korval

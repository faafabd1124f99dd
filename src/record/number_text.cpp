#include "record/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "services/text_ops.h"

namespace korval {

namespace {
// A double reads back from this many significant digits, however it was written.
constexpr int mostDigits = 17;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the significant digits (the point after the first) times ten to `exponent` read as `value`.
bool readsBack(const std::string& digits, int exponent, double value) {
    const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    return textToNumber(text) == std::fabs(value);
}

// The digits one up in their last place.
std::pair<std::string, int> oneUp(std::string digits, int exponent) {
    std::size_t at = digits.size();
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at == 0) return {"1" + digits.substr(0, digits.size() - 1), exponent + 1};
    ++digits[at - 1];
    return {digits, exponent};
}
}  // namespace

std::string shortestNumber(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";
    // The fewest significant digits that read back as the value, and its exponent of ten.
    char text[320];  // the largest double has 309 digits
    std::string digits;
    int exponent = 0;
    for (int count = 1; count <= mostDigits; ++count) {
        std::snprintf(text, sizeof text, "%.*e", count - 1, std::fabs(value));
        const std::string written(text);
        const std::size_t e = written.find('e');
        digits = written.substr(0, e);
        if (digits.size() > 1) digits.erase(1, 1);
        exponent = std::atoi(written.c_str() + e + 1);
        if (readsBack(digits, exponent, value)) break;
        // Next to a power of two the doubles lie closer below than above: the digits one up
        // may read back where the nearest do not.
        if (auto up = oneUp(digits, exponent); readsBack(up.first, up.second, value)) {
            std::tie(digits, exponent) = up;
            break;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const auto count = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (count > 1) scientific += "." + digits.substr(1);
    const int magnitude = std::abs(exponent);
    scientific += std::string(exponent < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);

    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (count <= exponent + 1) {
        // A whole number is written with all its digits, as exactly as the double holds it.
        std::snprintf(text, sizeof text, "%.0f", std::fabs(value));
        fixed = text;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::optional<double> numberOfText(std::string_view text) {
    std::size_t at = text.substr(0, 1) == "-" ? 1 : 0;
    const auto digitsFrom = [&](std::size_t from) {
        while (at < text.size() && isDigit(text[at])) ++at;
        return at - from;
    };
    std::size_t mantissa = digitsFrom(at);
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digitsFrom(at);
    }
    if (mantissa == 0) return std::nullopt;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (digitsFrom(at) == 0) return std::nullopt;
    }
    if (at != text.size()) return std::nullopt;
    const double value = textToNumber(text);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace korval

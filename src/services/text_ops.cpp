#include "services/text_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace korval {

namespace {
constexpr int longestText = 255;

bool inRange(int v, int low, int high, const char* operation, Runtime& runtime) {
    return runtime.allowed(v >= low && v <= high, operation);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double integerPart(double x) { return std::floor(x); }

double textToNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
    std::string number;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
    bool anyDigit = false;
    while (i < s.size() && isDigit(s[i])) {
        number += s[i++];
        anyDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        number += s[i++];
        while (i < s.size() && isDigit(s[i])) {
            number += s[i++];
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0;
    // An exponent counts only with at least one digit after its letter and sign.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent += s[j++];
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) exponent += s[j++];
            number += exponent;
        }
    }
    return std::strtod(number.c_str(), nullptr);
}

std::string numberToText(double n) {
    char digits[64];
    if (n == std::floor(n) && std::fabs(n) < 1e15) {
        std::snprintf(digits, sizeof digits, "%.0f", std::fabs(n));
    } else {
        std::snprintf(digits, sizeof digits, "%.7G", std::fabs(n));
    }
    return std::string(n < 0 ? "-" : " ") + digits;
}

int textLength(std::string_view s) { return static_cast<int>(s.size()); }

std::string rightText(std::string_view s, int n, Runtime& runtime) {
    if (!inRange(n, 0, longestText, "rightText", runtime)) return {};
    const std::size_t keep = std::min(s.size(), static_cast<std::size_t>(n));
    return std::string(s.substr(s.size() - keep));
}

std::string spaceText(int n, Runtime& runtime) {
    if (!inRange(n, 0, longestText, "spaceText", runtime)) return {};
    return std::string(static_cast<std::size_t>(n), ' ');
}

std::string charText(int code, Runtime& runtime) {
    if (!inRange(code, 0, 255, "charText", runtime)) return {};
    return std::string(1, static_cast<char>(code));
}

std::string joinText(std::string_view a, std::string_view b) {
    std::string joined(a);
    joined += b;
    return joined;
}

int compareText(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace korval

#include "services/text_ops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace korval {

namespace {
constexpr int longestText = 255;

bool inRange(int v, int low, int high, const char* operation, Runtime& runtime) {
    return runtime.allowed(v >= low && v <= high, operation);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double integerPart(double x) { return std::floor(x); }

// Decimal digits to the nearest double, ties to even, as strtod gives it, in integer arithmetic
// alone: a C library's strtod reads through long double, which the browser's module would carry
// as several kilobytes of software floating point.
namespace {

// A natural number in 32-bit words, the lowest first.
using Natural = std::vector<std::uint32_t>;
constexpr int wordBits = 32;

void trim(Natural& n) {
    while (!n.empty() && n.back() == 0) n.pop_back();
}

void multiplyAdd(Natural& n, std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (auto& word : n) {
        carry += static_cast<std::uint64_t>(word) * factor;
        word = static_cast<std::uint32_t>(carry);
        carry >>= wordBits;
    }
    if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

int bitLength(const Natural& n) {
    if (n.empty()) return 0;
    return static_cast<int>(n.size() - 1) * wordBits + std::bit_width(n.back());
}

Natural shiftedLeft(const Natural& n, int bits) {
    Natural out(static_cast<std::size_t>(bits / wordBits), 0);
    const int part = bits % wordBits;
    std::uint32_t carry = 0;
    for (const auto word : n) {
        out.push_back(word << part | carry);
        carry = part == 0 ? 0 : word >> (wordBits - part);
    }
    out.push_back(carry);
    trim(out);
    return out;
}

void halve(Natural& n) {
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = n[i] >> 1 | (i + 1 < n.size() ? n[i + 1] << (wordBits - 1) : 0);
    trim(n);
}

int compare(const Natural& a, const Natural& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

void subtract(Natural& a, const Natural& b) {  // a >= b
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t word = static_cast<std::int64_t>(a[i]) - borrow - (i < b.size() ? b[i] : 0);
        borrow = word < 0;
        a[i] = static_cast<std::uint32_t>(word + (borrow << wordBits));
    }
    trim(a);
}

// digits × 10^exponent; digits holds no leading zero.
double decimalToDouble(std::string_view digits, long exponent) {
    constexpr int significandBits = 53;
    constexpr int quotientBits = 64;
    constexpr int lowestExponent = -1022;
    // Beyond these the value is above the largest double, or below half the smallest.
    constexpr long aboveLargest = 310;
    constexpr long belowSmallest = -324;
    while (!digits.empty() && digits.back() == '0') {
        digits.remove_suffix(1);
        ++exponent;
    }
    if (digits.empty()) return 0;
    const long magnitude = static_cast<long>(digits.size()) + exponent;
    if (magnitude > aboveLargest) return HUGE_VAL;
    if (magnitude < belowSmallest) return 0;
    // Up to 15 digits are a double exactly, as is each power of ten up to 10^22: one multiplication
    // or division of the two rounds once, to the nearest. The numbers of the game's tables all
    // come this way, with nothing to allocate.
    constexpr std::size_t exactDigits = 15;
    constexpr long exactPowers = 22;
    if (digits.size() <= exactDigits && std::abs(exponent) <= exactPowers) {
        double whole = 0;
        for (const char digit : digits) whole = whole * 10 + (digit - '0');
        double power = 1;
        for (long i = 0; i < std::abs(exponent); ++i) power *= 10;
        return exponent < 0 ? whole / power : whole * power;
    }
    constexpr std::uint32_t ten = 10;
    Natural numerator;
    for (const char digit : digits) multiplyAdd(numerator, ten, static_cast<std::uint32_t>(digit - '0'));
    Natural denominator{1};
    for (long i = 0; i < std::abs(exponent); ++i) multiplyAdd(exponent > 0 ? numerator : denominator, ten, 0);
    // The quotient of numerator × 2^scale by the denominator, in 63 or 64 bits: value = quotient × 2^-scale.
    const int scale = quotientBits - 1 + bitLength(denominator) - bitLength(numerator);
    Natural remainder = scale >= 0 ? shiftedLeft(numerator, scale) : numerator;
    Natural divisor = scale < 0 ? shiftedLeft(denominator, -scale) : denominator;
    int bit = bitLength(remainder) - bitLength(divisor);
    divisor = shiftedLeft(divisor, bit);
    std::uint64_t quotient = 0;
    for (; bit >= 0; --bit) {
        if (compare(remainder, divisor) >= 0) {
            subtract(remainder, divisor);
            quotient |= std::uint64_t{1} << bit;
        }
        halve(divisor);
    }
    const bool inexact = !remainder.empty();
    // Keep 53 bits, or fewer where the value falls below the normal doubles.
    const int length = std::bit_width(quotient);
    const int top = length - 1 - scale;
    const int dropped = length - significandBits + std::max(0, lowestExponent - top);
    if (dropped > length) return 0;
    const std::uint64_t kept = dropped == quotientBits ? 0 : quotient >> dropped;
    const std::uint64_t rest = quotient - (kept << dropped % quotientBits);
    const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
    const bool up = rest > half || (rest == half && (inexact || (kept & 1) != 0));
    return std::ldexp(static_cast<double>(kept + (up ? 1 : 0)), dropped - scale);
}

}  // namespace

double textToNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::string digits;
    long exponent = 0;
    bool anyDigit = false;
    const auto take = [&](bool fraction) {
        for (; i < s.size() && isDigit(s[i]); ++i) {
            anyDigit = true;
            if (!digits.empty() || s[i] != '0') digits += s[i];
            if (fraction) --exponent;
        }
    };
    take(false);
    if (i < s.size() && s[i] == '.') {
        ++i;
        take(true);
    }
    if (!anyDigit) return 0;
    // An exponent counts only with at least one digit after its letter and sign.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        const bool below = j < s.size() && s[j] == '-';
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // Past this the value is infinite or zero whatever the digits.
        constexpr long exponentLimit = 100000;
        long written = 0;
        for (; j < s.size() && isDigit(s[j]); ++j) written = std::min(exponentLimit, written * 10 + (s[j] - '0'));
        exponent += below ? -written : written;
    }
    const double value = decimalToDouble(digits, exponent);
    return negative ? -value : value;
}

std::string numberToText(double n) {
    char digits[64];
    // Whole numbers below 1e15 are written in full; the rest get seven significant digits, so 1e15
    // gives " 1E+15". fabs drops the sign, which the return line puts back.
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
        // Plain char may be signed, which would sort codes 128 to 255 before the letters.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace korval

// The text and number operations on any text and any count: only code 5 for a count out of
// range, and the results keep their rules (lengths, order, the number's round trip).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "services/errors.h"
#include "services/text_ops.h"

namespace {

constexpr int longestText = 255;
// Whole numbers below this survive numberToText digit for digit.
constexpr double exactDigitsBound = 1e15;

void require(bool holds) {
    if (!holds) std::abort();
}

// Runs an operation whose count may be out of range: it either succeeds or fails with code 5.
template <typename Operation>
bool succeeds(Operation operation) {
    try {
        operation();
        return true;
    } catch (const korval::ServiceError& error) {
        require(error.code == korval::errorCode::illegalFunctionCall);
        return false;
    }
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace korval;
    // Layout: a 2-byte count, a split point, then the bytes of two texts.
    if (size < 3) return 0;
    const int count = static_cast<std::int16_t>(data[0] | (data[1] << 8));
    const std::string both(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::size_t split = both.empty() ? 0 : data[2] % (both.size() + 1);
    const std::string_view a = std::string_view(both).substr(0, split);
    const std::string_view b = std::string_view(both).substr(split);

    Runtime alone;  // no program runs: a failure throws
    const double number = textToNumber(a);
    (void)textToNumber(b);
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < exactDigitsBound) {
        require(textToNumber(numberToText(number)) == number);
    }

    const bool countInRange = count >= 0 && count <= longestText;
    std::string right;
    require(succeeds([&] { right = rightText(a, count, alone); }) == countInRange);
    if (countInRange) {
        require(right.size() == std::min(a.size(), static_cast<std::size_t>(count)));
        require(a.substr(a.size() - right.size()) == right);
    }
    std::string spaces;
    require(succeeds([&] { spaces = spaceText(count, alone); }) == countInRange);
    if (countInRange) require(spaces == std::string(static_cast<std::size_t>(count), ' '));
    std::string character;
    require(succeeds([&] { character = charText(count, alone); }) == countInRange);
    if (countInRange) require(character.size() == 1 && static_cast<unsigned char>(character[0]) == count);

    const std::string joined = joinText(a, b);
    require(joined == both);
    require(textLength(joined) == textLength(a) + textLength(b));

    const int order = compareText(a, b);
    require(order == -compareText(b, a));
    require(compareText(a, a) == 0);
    require((order == 0) == (a == b));
    const int common = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    const int byLength = a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    require(order == (common != 0 ? sign(common) : byLength));
    require(integerPart(number) <= number || std::isnan(number));
    return 0;
}

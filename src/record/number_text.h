#pragma once
// Numbers as a record writes them and its checks hash them, the same on every machine: the
// shortest text that reads back as the same double, fixed or with an exponent, whichever is
// shorter (fixed when they are as long), as C++'s std::to_chars writes it, but made of the C
// library's printf, which every machine's library has, the browser's included, and the program's
// own reader of numbers.

#include <optional>
#include <string>
#include <string_view>

namespace korval {

std::string shortestNumber(double value);
// The finite number a text of digits, an optional point and exponent and a leading "-" spells;
// none for any other text.
std::optional<double> numberOfText(std::string_view text);

}  // namespace korval

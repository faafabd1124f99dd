#pragma once
// The small text and number operations the program uses. Texts are byte strings; a count or a
// code out of its range fails in the run.

#include <string>
#include <string_view>

#include "services/errors.h"

namespace korval {

// The largest integer not above x.
double integerPart(double x);
// Skips leading spaces, tabs and line feeds, reads a sign, digits, a decimal point and an
// exponent, stops at the first other character; 0 when nothing is read.
double textToNumber(std::string_view s);
// A space (n at least 0) or "-", then the digits.
std::string numberToText(double n);
int textLength(std::string_view s);
// The last n characters, or all of s.
std::string rightText(std::string_view s, int n, Runtime& runtime);
std::string spaceText(int n, Runtime& runtime);
// The character with that code, 0 to 255.
std::string charText(int code, Runtime& runtime);
std::string joinText(std::string_view a, std::string_view b);
// Byte by byte as unsigned codes, then the shorter text is the smaller: -1, 0 or 1.
int compareText(std::string_view a, std::string_view b);

}  // namespace korval

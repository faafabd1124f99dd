#pragma once
// The program's number rules, written once: arithmetic in floating point, and a value stored into
// an integer goes to the nearest integer, a half to the even one, kept in 16 bits.

#include <cstdint>

#include "services/errors.h"

namespace korval {

// v to the nearest integer, halves to the even integer (2.5 gives 2, 3.5 gives 4).
double roundHalfEven(double v);

// v stored as a 16-bit signed integer: rounded as above; outside -32768..32767 it fails with the
// overflow error of the run.
std::int16_t toInt16(double v, Runtime& runtime);

}  // namespace korval

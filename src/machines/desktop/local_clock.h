#pragma once
// The machine's clocks: the local time of day for the program's clock, and a steady clock for
// everything the platform times itself.

namespace korval {

// Seconds since local midnight, with their fraction.
double localSecondsSinceMidnight();

// Seconds since an arbitrary start; never goes back.
double steadySeconds();

}  // namespace korval

#pragma once
// A uniform random generator that can be seeded.

#include <cstdint>

namespace korval {

class Random {
public:
    Random() { seedRandom(0); }

    // Restarts the sequence from v: the same v gives the same sequence.
    void seedRandom(double v);
    // The next number, uniform in [0, 1) in steps of 2^-31.
    double nextRandom();

private:
    std::uint64_t state_ = 0;
};

}  // namespace korval

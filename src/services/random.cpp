#include "services/random.h"

#include <cstring>

namespace korval {

namespace {
// splitmix64: spreads the seed's bits over the whole state.
std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
constexpr double stepsPerUnit = 2147483648.0;  // 2^31
}  // namespace

void Random::seedRandom(double v) {
    const double seed = v + 0.0;  // + 0.0 makes -0 and 0 the same seed
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof seed);
    std::memcpy(&bits, &seed, sizeof bits);
    state_ = mix(bits);
    if (state_ == 0) state_ = 1;  // xorshift never leaves 0
}

double Random::nextRandom() {
    // xorshift64* keeps the state; its top 31 bits give the number.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t out = state_ * 0x2545F4914F6CDD1DULL;
    return static_cast<double>(out >> 33) / stepsPerUnit;
}

}  // namespace korval

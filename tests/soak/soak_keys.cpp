/*
 * Turns a seeded 64-bit generator into numbers, and those into key strings. Each helper takes its
 * draws from the caller's SoakRandom, so an added, dropped or reordered draw changes every later
 * key of the same seed.
 */
#include "soak/soak_keys.h"

#include <array>

#include "platform/pc_keys.h"

namespace korval {

namespace {
constexpr double twoTo53 = 9007199254740992.0;
constexpr int highestCode = 255;
// Kept in the order of Arrow's enumerators, because arrowKey uses the enumerator as the index.
constexpr std::array<int, 4> arrowCodes{scanCode::up, scanCode::down, scanCode::left, scanCode::right};
}  // namespace

// Keeping 53 bits fits a double exactly: the largest result is (2^53 - 1) / 2^53, still below 1.
double SoakRandom::unit() { return static_cast<double>(engine_() >> 11) / twoTo53; }

int SoakRandom::whole(int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<int>(engine_() % span);
}

// The finaliser of splitmix64.
std::uint64_t soakSessionSeed(std::uint64_t runSeed, std::uint64_t index) {
    // The + 1 keeps run seed 0 with index 0 from giving 0, which the steps below would leave at 0.
    std::uint64_t z = runSeed + (index + 1) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::string arrowKey(Arrow arrow) { return extendedKey(arrowCodes[static_cast<std::size_t>(arrow)]); }

Arrow anyArrow(SoakRandom& random) { return static_cast<Arrow>(random.whole(0, 3)); }

std::string anyKey(SoakRandom& random) {
    if (random.chance(0.5)) return anyExtendedKey(random);
    // Starts at 1 because character 0 introduces an extended key.
    return plainKey(static_cast<char>(random.whole(1, highestCode)));
}

std::string anyDigit(SoakRandom& random) { return plainKey(static_cast<char>('0' + random.whole(0, 9))); }

std::string anyLetter(SoakRandom& random) {
    const char first = random.chance(0.5) ? 'a' : 'A';
    return plainKey(static_cast<char>(first + random.whole(0, 25)));
}

std::string anyExtendedKey(SoakRandom& random) { return extendedKey(random.whole(1, highestCode)); }

}  // namespace korval

#pragma once
// The soak runner's reproducible randomness and the keys it types: every key a PC keyboard can
// deliver, in the mixes a player (or a cat on the keyboard) might produce.

#include <cstdint>
#include <random>
#include <string>

namespace korval {

// One seed gives one stream, on every machine (the distributions are computed here, not by the
// standard library, whose distributions differ between implementations).
class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : engine_(seed) {}

    // Uniform in [0, 1).
    double unit();
    // Uniform in [low, high).
    double between(double low, double high) { return low + (high - low) * unit(); }
    // Uniform over low to high, both included.
    int whole(int low, int high);
    bool chance(double probability) { return unit() < probability; }

private:
    std::mt19937_64 engine_;
};

// A seed for the index-th session of a run, spread so that neighbouring indexes share nothing.
std::uint64_t soakSessionSeed(std::uint64_t runSeed, std::uint64_t index);

enum class Arrow { up, down, left, right };

std::string arrowKey(Arrow arrow);
Arrow anyArrow(SoakRandom& random);
// Any plain key (codes 1 to 255) or any extended key (character 0 and a scan code 1 to 255).
std::string anyKey(SoakRandom& random);
std::string anyDigit(SoakRandom& random);
std::string anyLetter(SoakRandom& random);
std::string anyExtendedKey(SoakRandom& random);

}  // namespace korval

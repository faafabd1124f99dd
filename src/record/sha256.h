#pragma once
// SHA-256 (FIPS 180-4), small enough for every machine, the browser's included: a record names the
// map data it was played on by this hash, and its checkpoints are cut from it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korval {

class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void add(std::string_view bytes);
    void add(const std::uint8_t* bytes, std::size_t count);
    // The digest of everything added; the hash takes nothing more after it.
    Digest finish();

private:
    void compressBlock();
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> block_{};
    std::size_t blockFill_ = 0;
    std::uint64_t totalBytes_ = 0;
};

// The digest as lower-case hexadecimal, its first `bytes` bytes only when fewer are asked.
std::string hexDigest(const Sha256::Digest& digest, std::size_t bytes = 32);

}  // namespace korval

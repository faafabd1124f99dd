/*
 * Computes SHA-256 over input that arrives in pieces of any size. Bytes pass through add, which
 * folds each full 64-byte block into the eight state words and keeps the remainder in block_;
 * finish pads that remainder, folds it in and writes the state out as bytes. One object serves one
 * message: finish resets neither the state nor the byte total.
 */
#include "record/sha256.h"

#include <algorithm>

namespace korval {

namespace {

constexpr std::array<std::uint32_t, 64> roundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};
constexpr std::array<std::uint32_t, 8> initialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
constexpr std::size_t lengthBytes = 8;  // the message's length in bits closes the last block
constexpr std::uint8_t endMarker = 0x80;

// bits must lie between 1 and 31: with 0 the left shift would be by 32, which is undefined for a
// 32-bit value.
constexpr std::uint32_t rotateRight(std::uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

}  // namespace

Sha256::Sha256() : state_(initialState) {}

void Sha256::add(std::string_view bytes) { add(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); }

void Sha256::add(const std::uint8_t* bytes, std::size_t count) {
    totalBytes_ += count;
    while (count > 0) {
        // Whole blocks are taken where they stand; the rest waits in the block.
        if (blockFill_ == 0 && count >= block_.size()) {
            compress(bytes);
            bytes += block_.size();
            count -= block_.size();
            continue;
        }
        // With 60 bytes held and 10 given, 4 complete the block, which is compressed, and the
        // other 6 wait in the emptied block.
        const std::size_t taken = std::min(count, block_.size() - blockFill_);
        std::copy(bytes, bytes + taken, block_.begin() + static_cast<std::ptrdiff_t>(blockFill_));
        blockFill_ += taken;
        bytes += taken;
        count -= taken;
        if (blockFill_ == block_.size()) compressBlock();
    }
}

Sha256::Digest Sha256::finish() {
    const std::uint64_t bits = totalBytes_ * 8;
    // The marker has room because add compresses a block as soon as it fills, so at most 63 bytes
    // are held here.
    block_[blockFill_++] = endMarker;
    // The length needs the last 8 bytes. With 55 bytes held, the marker makes 56 and one block is
    // enough; with 56 it makes 57, so this block is filled with zeros and the length goes into
    // another.
    if (blockFill_ > block_.size() - lengthBytes) {
        while (blockFill_ < block_.size()) block_[blockFill_++] = 0;
        compressBlock();
    }
    while (blockFill_ < block_.size() - lengthBytes) block_[blockFill_++] = 0;
    for (std::size_t i = 0; i < lengthBytes; ++i) {
        // Highest byte first: a message of 3 bytes is 24 bits, written as seven zero bytes and
        // 0x18.
        block_[blockFill_++] = static_cast<std::uint8_t>(bits >> (8 * (lengthBytes - 1 - i)));
    }
    compressBlock();
    Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // Each word gives four bytes, highest first: byte 5 is state_[1] shifted right by 16.
        digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

void Sha256::compressBlock() {
    compress(block_.data());
    blockFill_ = 0;
}

void Sha256::compress(const std::uint8_t* block) {
    std::array<std::uint32_t, 64> w{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Built by shifts, so the words come out the same whatever the machine's byte order.
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 | static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | block[4 * i + 3];
    }
    for (std::size_t i = 16; i < w.size(); ++i) {
        const std::uint32_t s0 = rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on copies, as the old state is still needed for the addition at the end.
    auto [a, b, c, d, e, f, g, h] = state_;
    for (std::size_t i = 0; i < w.size(); ++i) {
        const std::uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + roundConstants[i] + w[i];
        const std::uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // The order matters: each variable is passed on before it is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    const std::array<std::uint32_t, 8> rounds = {a, b, c, d, e, f, g, h};
    for (std::size_t i = 0; i < state_.size(); ++i) state_[i] += rounds[i];
}

std::string hexDigest(const Sha256::Digest& digest, std::size_t bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    // Asking for more than 32 bytes gives the whole digest. Each byte gives two digits, so 0x0f
    // becomes "0f".
    for (std::size_t i = 0; i < bytes && i < digest.size(); ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xf];
    }
    return hex;
}

}  // namespace korval

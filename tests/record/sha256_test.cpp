// SHA-256 against the published test vectors, and across the block and padding boundaries.

#include <gtest/gtest.h>

#include <string>

#include "record/sha256.h"

namespace korval {
namespace {

// Hashes the message in one piece with a fresh Sha256, as the reference for the test that cuts it
// up.
std::string sha256Of(std::string_view text) {
    Sha256 hash;
    hash.add(text);
    return hexDigest(hash.finish());
}

// The message is a std::string so that long runs of one letter can be built by their count.
struct Vector {
    std::string message;
    const char* digest;
};

// Padding takes at least 9 bytes, one marker and eight of length. So 119 bytes fill two blocks
// exactly (119 + 9 = 128) and 120 need a third, the same edge as 55 and 56 one block later. The
// million letters are 15625 full blocks, which leaves the padding a block to itself.
TEST(Sha256, GivesTheDigestsOfTheStandardAndOfMessagesAtTheBlockBoundaries) {
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopq"
         "rstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        // 55 bytes leave room for the length in the block, 56 do not; 64 fill a block.
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(65, 'x'), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
        {std::string(119, 'x'), "000b48d4edf0fa7bee3c6236ecd2785baa5db4eeb8bb54341b029e0d9fa5fb0c"},
        {std::string(120, 'x'), "13f05a0b594787f5ecd315edc96141bd3243203d1b7d4f0836f37308b276ba98"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& vector : vectors) {
        // A failure names the length, as the message may be a million bytes long.
        EXPECT_EQ(sha256Of(vector.message), vector.digest) << vector.message.size() << " bytes";
    }
}

TEST(Sha256, GivesTheSameDigestHoweverTheMessageIsCutIntoPieces) {
    // 130 bytes are two blocks and two bytes over, so the cuts fall before, on and after both
    // block edges.
    const std::string message(130, 'k');
    const std::string whole = sha256Of(message);
    // Cuts at 0 and at 130 make one of the pieces empty, which must change nothing. A cut at 63
    // leaves a block one byte short, for the second piece to fill before it goes on.
    for (std::size_t cut = 0; cut <= message.size(); ++cut) {
        Sha256 hash;
        hash.add(std::string_view(message).substr(0, cut));
        hash.add(std::string_view(message).substr(cut));
        EXPECT_EQ(hexDigest(hash.finish()), whole) << "cut at " << cut;
    }
}

TEST(Sha256, CutsAHexDigestToTheBytesAsked) {
    Sha256 hash;
    // The count is in bytes of the digest, not in digits: 8 bytes give 16 hex digits, the start of
    // the empty message's digest above.
    EXPECT_EQ(hexDigest(hash.finish(), 8), "e3b0c44298fc1c14");
}

}  // namespace
}  // namespace korval

// Keccak-256 against published digests, and its sponge against OpenSSL's SHA3-256 over lengths
// that cross the 136-byte block.
#include "platform/security/Digest.hpp"
#include "platform/security/Keccak.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

namespace {

TEST(Keccak256, GivesThePublishedDigests)
{
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "c5d2460186f7233c927e7db2dcc703c0e500b653ca82273b7bfad8045d85a470"},
        {"abc", "4e03657aea45a94fc7d47ba826c8d667c0d1e6e33a64a036ec44f58fa12d6c45"},
        {"The quick brown fox jumps over the lazy dog", "4d741b6f1eb29cb2a9b9911c82f56fa8d73b04959d3d9d222895df6c0b28aa15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexString(keccak256(c.text)), c.digest) << c.text;
    }
}

// The same permutation and absorbing with SHA3's padding is SHA3-256, which OpenSSL has: every
// length from empty past two blocks, the last byte of a block and the padding's edge included.
TEST(Keccak256, ItsSpongeIsSha3WithSha3sPaddingAtEveryLength)
{
    std::string text;
    for (std::size_t length = 0; length <= 300; ++length) {
        Data expected(32);
        unsigned int size = 0;
        ASSERT_EQ(EVP_Digest(text.data(), text.size(), expected.data(), &size, EVP_sha3_256(), nullptr), 1);
        EXPECT_EQ(hexString(sha3_256ForTesting(text)), hexString(expected)) << length;
        text += static_cast<char>('a' + length % 26);
    }
}

} // namespace

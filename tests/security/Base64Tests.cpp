#include "platform/security/Base64.hpp"

#include <gtest/gtest.h>

// RFC 4648, section 10.
TEST(Base64, Rfc4648VectorsBothWays)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64EncodedString(dataFromString(plain)), encoded) << plain;
        EXPECT_EQ(dataFromBase64(encoded), dataFromString(plain)) << encoded;
    }
}

TEST(Base64, EveryByteValueRoundTripsThroughTheWholeAlphabet)
{
    Data bytes;
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i));
    }
    std::string text = base64EncodedString(bytes);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(dataFromBase64(text), bytes);
}

TEST(Base64, InvalidTextIsRejected)
{
    for (const char* text : {
             "Zg",         // unpadded
             "Zm9",        // length not a multiple of four
             "Zm9v\n",     // line break
             "Zm 9v",      // space
             "Zm9v YmFy",  // space between groups
             "Zm-v",       // URL-safe alphabet
             "Zm_v",       // URL-safe alphabet
             "Zg=a",       // data after padding
             "Z===",       // too much padding
             "====",       // padding only
             "Zg==Zm9v",   // padding in the middle
             "Zm9v\xc3\xa9==", // non-ASCII
         }) {
        EXPECT_EQ(dataFromBase64(text), std::nullopt) << text;
    }
}

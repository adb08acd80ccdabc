#include "platform/security/RandomBytes.hpp"

#include <gtest/gtest.h>

#include <set>

TEST(RandomBytes, GivesTheAskedCountAndDoesNotRepeat)
{
    EXPECT_TRUE(secureRandomBytes(0).empty());
    EXPECT_EQ(secureRandomBytes(1000).size(), 1000u);
    // 32 random bytes repeating, or coming out all zero, would mean a broken generator.
    std::set<Data> seen;
    for (int i = 0; i < 16; ++i) {
        Data bytes = secureRandomBytes(32);
        EXPECT_NE(bytes, Data(32, 0));
        EXPECT_TRUE(seen.insert(bytes).second);
    }
}

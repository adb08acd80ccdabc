// The invitation statistics record.
#include "app/invite/model/InviterModel.hpp"

#include <gtest/gtest.h>

namespace {

// Maps a text with three of the keys and checks that the absent ones read as an empty string, zero
// or false.
TEST(InviterModelTest, MissingKeysKeepDefaults)
{
    auto stats = fromJSONText<InviterModel>(R"({"inviteCode":"AB12","inviteSuccess":3,"bind":true})");
    EXPECT_EQ(stats->inviteCode, "AB12");
    EXPECT_EQ(stats->inviteSuccess, 3);
    EXPECT_TRUE(stats->bind);
    EXPECT_EQ(stats->totalProfit, "");
    EXPECT_EQ(stats->inviteCount, 0);
    EXPECT_FALSE(stats->kyc);
}
} // namespace

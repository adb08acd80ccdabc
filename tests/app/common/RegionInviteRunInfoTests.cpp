// Regions, invitation statistics and the run-info holder.
#include "app/common/model/RegionModel.hpp"
#include "app/invite/model/InviterModel.hpp"
#include "app/tools/runinfo/RunInfo.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RegionModelTest, PartialRegionKeepsDefaults)
{
    // The key for the phone code is left out, so it stays empty and stylizedCode() is only the
    // plus sign.
    auto region = fromJSONText<RegionModel>(R"({"code":"GB","desc":"United Kingdom"})");
    EXPECT_EQ(region, (RegionModel{"GB", "", "United Kingdom", false}));
    EXPECT_EQ(region->stylizedCode(), "+");
    // The phone code comes as a JSON number here and still ends up as text, 44 giving "+44".
    EXPECT_EQ(fromJSONText<RegionModel>(R"({"phoneCode":44,"selectFlag":true})")->stylizedCode(), "+44");
}

TEST(InviterModelTest, MissingKeysKeepDefaults)
{
    // Only three keys are present; the absent text, count and flag must read as "", 0 and false.
    auto stats = fromJSONText<InviterModel>(R"({"inviteCode":"AB12","inviteSuccess":3,"bind":true})");
    EXPECT_EQ(stats->inviteCode, "AB12");
    EXPECT_EQ(stats->inviteSuccess, 3);
    EXPECT_TRUE(stats->bind);
    EXPECT_EQ(stats->totalProfit, "");
    EXPECT_EQ(stats->inviteCount, 0);
    EXPECT_FALSE(stats->kyc);
}

class RunInfoTest : public PlatformTest {};

TEST_F(RunInfoTest, SharedHolderStartsEmptyAndInitConfigLeavesIt)
{
    EXPECT_TRUE(RunInfo::shared().serviceList.empty());
    // Filled before initConfig() so that a reset inside it would show as a lost entry.
    RunInfo::shared().serviceList = listFromJSON<ServiceModel>(*Json::parse(R"([{"contactType":"MAIL"}])"));
    RunInfo::shared().initConfig();
    ASSERT_EQ(RunInfo::shared().serviceList.size(), 1u);
    EXPECT_EQ(RunInfo::shared().serviceList[0].contactType, "MAIL");
    // The record has no webLink, which reads as an empty string.
    EXPECT_EQ(RunInfo::shared().serviceList[0].webLink, "");
}

} // namespace

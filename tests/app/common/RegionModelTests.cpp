// The region record.
#include "app/common/model/RegionModel.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RegionModelTest, PartialRegionKeepsDefaults)
{
    auto region = fromJSONText<RegionModel>(R"({"code":"GB","desc":"United Kingdom"})");
    EXPECT_EQ(region, (RegionModel{"GB", "", "United Kingdom", false}));
    EXPECT_EQ(region->stylizedCode(), "+");
    // The number 44 is accepted for the phone code and turned into text; without one, as above,
    // only the plus sign remains.
    EXPECT_EQ(fromJSONText<RegionModel>(R"({"phoneCode":44,"selectFlag":true})")->stylizedCode(), "+44");
}

} // namespace

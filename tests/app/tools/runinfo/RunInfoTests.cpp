// The run-info holder: what the app keeps of the server's configuration.
#include "app/tools/runinfo/RunInfo.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

// Checks that the shared run-info holder starts without services and that initConfig() keeps a
// list stored before it; a service parsed without a webLink reads it as an empty string.
class RunInfoTest : public PlatformTest {};

TEST_F(RunInfoTest, SharedHolderStartsEmptyAndInitConfigLeavesIt)
{
    EXPECT_TRUE(RunInfo::shared().serviceList.empty());
    RunInfo::shared().serviceList = listFromJSON<ServiceModel>(*Json::parse(R"([{"contactType":"MAIL"}])"));
    RunInfo::shared().initConfig();
    ASSERT_EQ(RunInfo::shared().serviceList.size(), 1u);
    EXPECT_EQ(RunInfo::shared().serviceList[0].contactType, "MAIL");
    EXPECT_EQ(RunInfo::shared().serviceList[0].webLink, "");
}

} // namespace

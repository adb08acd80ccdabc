/*
 * Drives the process-wide attribution client and reads back what it kept. One test makes a run of
 * configuration calls, compares the ordered call log and the getters, then resets the process
 * state and looks at the same client again. The other covers the identifier made for the
 * installation. Because the log is compared whole, a call left over from earlier would break the
 * match.
 */
#include "platform/device/AttributionClient.hpp"
#include "platform/foundation/Date.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/support/PlatformTest.hpp"

#include <regex>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

class AttributionClientTest : public PlatformTest {};

TEST_F(AttributionClientTest, RecordsConfigurationAndReportsInOrder)
{
    auto& client = AttributionClient::shared();
    client.setDeveloperKey("Ab3dE6gH9jK2mN5pQ8sT1v");
    client.setAppID("1600000000");
    client.waitForTrackingAuthorization(60);
    client.setDebug(true);
    client.start();
    client.handleOpen("zimbrook://vip.route/main?tab=1", {{"source", PlistValue("com.example")}});
    client.continueUserActivity("NSUserActivityTypeBrowsingWeb", "https://zimbrook.example/card");
    // With no page address the log line ends after the activity type.
    client.continueUserActivity("com.example.other", std::nullopt);
    client.setCustomerUserID("42");
    client.start();

    EXPECT_EQ(client.callLog(),
              (Lines{"developerKey Ab3dE6gH9jK2mN5pQ8sT1v", "appID 1600000000", "waitForTrackingAuthorization 60", "debug true",
                     "start", "handleOpen zimbrook://vip.route/main?tab=1",
                     "continueUserActivity NSUserActivityTypeBrowsingWeb https://zimbrook.example/card",
                     "continueUserActivity com.example.other", "customerUserID 42", "start"}));
    EXPECT_EQ(client.developerKey(), "Ab3dE6gH9jK2mN5pQ8sT1v");
    EXPECT_EQ(client.appID(), "1600000000");
    EXPECT_EQ(client.trackingAuthorizationTimeout(), 60.0);
    EXPECT_TRUE(client.isDebug());
    EXPECT_EQ(client.startCount(), 2);
    EXPECT_EQ(client.customerUserID(), "42");

    // The reference taken before the reset is read after it, so the reset has to empty the shared
    // client in place.
    resetProcessState();
    EXPECT_TRUE(client.callLog().empty());
    EXPECT_EQ(client.startCount(), 0);
    EXPECT_EQ(client.trackingAuthorizationTimeout(), std::nullopt);
}

TEST_F(AttributionClientTest, TheInstallationIdentifierIsMadeOnceFromTheClockAndRandomDigits)
{
    auto& client = AttributionClient::shared();
    const auto id = client.attributionID();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9]+-[1-9][0-9]{18}"))) << id;
    // The part before the dash is the time in whole milliseconds, fractions cut off, so both clock
    // readings must fall in the same millisecond.
    EXPECT_EQ(id.substr(0, id.find('-')), std::to_string(static_cast<std::int64_t>(Date::now().timeIntervalSince1970 * 1000)));
    // An identifier built again on each call would show new random digits here.
    RunLoop::main().advance(5);
    EXPECT_EQ(client.attributionID(), id);
}

} // namespace

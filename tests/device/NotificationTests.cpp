/*
 * Exercises three process-wide services: the notification centre, the push messaging client and
 * the platform core. The ForTesting calls play the part of the system by presenting, tapping or
 * reporting a token, the delegates record what reaches them, and the call logs are compared whole.
 * The centre and the client hold their delegates weakly, so a test must keep its own pointer for
 * as long as it expects calls.
 */
#include "platform/device/AppPlatformCore.hpp"
#include "platform/device/PushMessagingClient.hpp"
#include "platform/device/UNUserNotificationCenter.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Routes a tapped notification's "aps" → "link" text, as the app's delegate does, and answers
// a notification in front with badge and banner. It may hold a tap's completion back.
class RoutingDelegate : public UNUserNotificationCenterDelegate {
public:
    void willPresent(UNUserNotificationCenter&, const UNNotification&,
                     std::function<void(UNNotificationPresentationOptions)> completionHandler) override
    {
        completionHandler(UNNotificationPresentationOptionBadge | UNNotificationPresentationOptionBanner);
    }
    void didReceive(UNUserNotificationCenter&, const UNNotificationResponse& response, std::function<void()> completionHandler) override
    {
        const Json& info = response.notification.request.content.userInfo;
        // Each level is checked to be an object before it is searched, so a payload without "aps",
        // or with another kind of value there, routes nothing and still completes.
        const Json* aps = info.asObject() ? info.find("aps") : nullptr;
        const Json* link = aps && aps->asObject() ? aps->find("link") : nullptr;
        if (link && link->asString()) {
            routed.push_back(*link->asString());
        }
        if (holdCompletion) {
            // Keeps the handler beyond this call, which leaves the tap open until the test runs
            // it.
            held = std::move(completionHandler);
        } else {
            completionHandler();
        }
    }

    Lines routed;
    bool holdCompletion = false;
    std::function<void()> held;
};

class NotificationTest : public PlatformTest {
protected:
    UNUserNotificationCenter& center = UNUserNotificationCenter::current();
};

Json payload(const std::string& text)
{
    // Dereferenced unchecked, so the text must be valid JSON.
    return *Json::parse(text);
}

TEST_F(NotificationTest, AuthorisationIsAnsweredOffTheCall)
{
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    std::vector<bool> answers;
    const auto options = UNAuthorizationOptionAlert | UNAuthorizationOptionBadge | UNAuthorizationOptionSound;
    center.requestAuthorization(options, [&](bool granted, const std::optional<NSError>& error) {
        answers.push_back(granted);
        EXPECT_FALSE(error);
    });
    // The answer is settled when access is requested, not when the handler runs: the first request
    // keeps its grant although both handlers run after this change.
    UNUserNotificationCenter::setAuthorizationAnswerForTesting(false);
    center.requestAuthorization(options, [&](bool granted, const std::optional<NSError>&) { answers.push_back(granted); });
    EXPECT_TRUE(answers.empty());
    DispatchQueue::runPendingGlobalWorkForTesting();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(center.callLog(), (Lines{"requestAuthorization alert badge sound -> granted",
                                       "requestAuthorization alert badge sound -> denied"}));
}

TEST_F(NotificationTest, ForegroundPresentationAsksTheDelegate)
{
    const Json info = payload(R"({"aps":{"alert":"Card topped up"}})");
    EXPECT_EQ(center.presentForegroundForTesting(info), std::nullopt); // no delegate: not shown

    auto plain = std::make_shared<UNUserNotificationCenterDelegate>();
    // The base class answers with no options, which is distinct from the nullopt given when there
    // is no delegate at all.
    center.setDelegate(plain);
    EXPECT_EQ(center.presentForegroundForTesting(info), UNNotificationPresentationOptionNone);

    auto routing = std::make_shared<RoutingDelegate>();
    center.setDelegate(routing);
    EXPECT_EQ(center.presentForegroundForTesting(info), UNNotificationPresentationOptionBadge | UNNotificationPresentationOptionBanner);
    EXPECT_EQ(center.callLog().back(), "presented badge banner");

    // This drops the last owner, so the centre now finds no delegate.
    routing.reset(); // held weakly
    EXPECT_EQ(center.delegate(), nullptr);
}

TEST_F(NotificationTest, ATapReachesTheDelegateWhoseCompletionIsRecordedOnce)
{
    auto delegate = std::make_shared<RoutingDelegate>();
    center.setDelegate(delegate);

    int completions = 0;
    // The result tells whether the delegate completed the tap before the call returned.
    EXPECT_TRUE(center.tapForTesting(payload(R"({"aps":{"link":"zimbrook://vip.route/card?cardId=7"}})"), [&] { ++completions; }));
    // A link outside "aps" is not routed, but the tap is completed all the same, so completions
    // reaches 2 with one link routed.
    EXPECT_TRUE(center.tapForTesting(payload(R"({"link":"https://top.level"})"), [&] { ++completions; }));
    EXPECT_EQ(delegate->routed, Lines{"zimbrook://vip.route/card?cardId=7"});
    EXPECT_EQ(completions, 2);

    // A delegate that completes later: the tap is open until it does, and only once.
    delegate->holdCompletion = true;
    EXPECT_FALSE(center.tapForTesting(payload(R"({"aps":{"link":"https://a.example/x"}})"), [&] { ++completions; }));
    EXPECT_EQ(completions, 2);
    SystemLogCapture log;
    delegate->held();
    // The second run of the same handler is ignored with a log line, so the count goes from 2 to 3
    // and not to 4.
    delegate->held();
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(log.lines().size(), 1u);
    // The log holds the payload as JSON text with its slashes escaped, hence the backslashes. The
    // held tap has a single "tap completed" despite the two runs.
    EXPECT_EQ(center.callLog(), (Lines{"delegate", R"(tap {"aps":{"link":"zimbrook:\/\/vip.route\/card?cardId=7"}})", "tap completed",
                                       R"(tap {"link":"https:\/\/top.level"})", "tap completed",
                                       R"(tap {"aps":{"link":"https:\/\/a.example\/x"}})", "tap completed"}));
}

class TokenDelegate : public PushMessagingDelegate {
public:
    void didReceiveRegistrationToken(PushMessagingClient&, const std::optional<std::string>& token) override
    {
        tokens.push_back(token);
    }
    std::vector<std::optional<std::string>> tokens;
};

TEST_F(NotificationTest, PushClientTakesTheDeviceTokenAndReportsRegistrationTokens)
{
    auto& client = PushMessagingClient::shared();
    // The token is logged but not kept for a later delegate: "lost" is missing from the tokens
    // checked below.
    client.reportRegistrationTokenForTesting("lost"); // nobody listens yet
    auto delegate = std::make_shared<TokenDelegate>();
    client.setDelegate(delegate);
    // Logged as two lower-case hex digits for each byte, so 0x0a keeps its leading zero and the
    // three bytes read 0aff00.
    client.setApnsToken(Data{0x0a, 0xff, 0x00});
    EXPECT_EQ(client.apnsToken(), (Data{0x0a, 0xff, 0x00}));

    client.reportRegistrationTokenForTesting("fcm-1");
    client.reportRegistrationTokenForTesting("fcm-1");
    client.reportRegistrationTokenForTesting(std::nullopt);
    // A repeated token is delivered again, so a delegate has to cope with duplicates, and also
    // with none.
    EXPECT_EQ(delegate->tokens, (std::vector<std::optional<std::string>>{"fcm-1", "fcm-1", std::nullopt}));
    // The last report carried no token, which clears the "fcm-1" stored before.
    EXPECT_EQ(client.fcmToken(), std::nullopt);
    EXPECT_EQ(client.callLog(), (Lines{"registrationToken lost", "delegate", "apnsToken 0aff00", "registrationToken fcm-1",
                                       "registrationToken fcm-1", "registrationToken none"}));

    delegate.reset();
    // With the only owner gone, this report has nobody to go to and must pass without harm.
    client.reportRegistrationTokenForTesting("fcm-2"); // the delegate is held weakly
    resetProcessState();
    EXPECT_EQ(client.apnsToken(), std::nullopt);
    EXPECT_TRUE(client.callLog().empty());
}

TEST_F(NotificationTest, ThePlatformCoreIsConfiguredOnce)
{
    EXPECT_FALSE(AppPlatformCore::isConfigured());
    SystemLogCapture log;
    AppPlatformCore::configure();
    EXPECT_TRUE(log.lines().empty());
    // A second configuration is counted and logged as a complaint, and the core stays configured.
    AppPlatformCore::configure();
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(AppPlatformCore::isConfigured());
    EXPECT_EQ(AppPlatformCore::configureCalls(), 2);
}

} // namespace

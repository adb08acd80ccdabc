// Activation, links from outside and push, driven through the application's entry points with the
// launched app talking to the server peer.
#include "app/profile/ServiceViewController.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "platform/device/ASIdentifierManager.hpp"
#include "platform/device/ATTrackingManager.hpp"
#include "platform/device/AttributionClient.hpp"
#include "platform/device/PushMessagingClient.hpp"
#include "platform/device/UNUserNotificationCenter.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/Thread.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "tests/app/shell/ShellTest.hpp"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const std::string kFcm = "/front/common/fcmToken";
const std::string kBrowsingWeb = "NSUserActivityTypeBrowsingWeb";
const std::string kServiceLink = "zimbrook://vip.route/zimbrook/service";
const std::string kZeroIdentifier = "00000000-0000-0000-0000-000000000000";

// What a link should have put on top of the welcome page's stack.
enum class Opens { nothing, browser, service };

// Launches the app once per test and leaves the welcome page's navigation stack in front. Tests
// send in a link, activity or notification through a platform entry point, then call expectOpened,
// which looks at what was pushed and pops it again, so each case of a loop starts from the same
// stack.
class ActivationTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Has to come before launch(), because the launch is what would start those requests.
        NetworkReachabilityManager::setAbsentForTesting(true); // no start-task requests in the way
        ASSERT_TRUE(launch());
        drain();
    }

    void TearDown() override
    {
        // Tests that never called observeIdfa have no observer, and TearDown also runs after a
        // SetUp that stopped early. The callback captures this, so it must be gone before the
        // fixture is.
        if (idfaObserver_) {
            DefaultNotificationCenter().removeObserver(idfaObserver_);
        }
        ShellTest::TearDown();
    }

    std::shared_ptr<UINavigationController> welcomeStack() const
    {
        // The cast gives null if the root is another kind of screen. Callers use the result at
        // once, so they must stay on the welcome page.
        return std::dynamic_pointer_cast<UINavigationController>(rootScreen());
    }

    // The screen the last entry point pushed, if any; the stack is back at its root afterwards.
    void expectOpened(Opens opens, const std::string& address, const std::string& label)
    {
        // Work still waiting on the main queue runs first, so a push made there is seen too.
        drain();
        auto stack = welcomeStack()->viewControllers();
        // A stack of one is the welcome page alone, which counts as nothing opened; from two on,
        // the last screen is the one pushed.
        auto top = stack.size() > 1 ? stack.back() : nullptr;
        switch (opens) {
        case Opens::nothing:
            EXPECT_FALSE(top) << label;
            break;
        case Opens::browser: {
            auto browser = std::dynamic_pointer_cast<WebViewController>(top);
            // The cast gives null both for no screen and for a screen of another kind, so either
            // one fails here.
            ASSERT_TRUE(browser) << label;
            EXPECT_EQ(browser->url().absoluteString(), address) << label;
            break;
        }
        case Opens::service:
            EXPECT_TRUE(std::dynamic_pointer_cast<ServiceViewController>(top)) << label;
            break;
        }
        // Without this the next case would find the old screen on top and take it for its own.
        welcomeStack()->popToRootViewController(false);
        drain();
    }

    // The log must hold at least one call, so ask only after an entry point that reports to the
    // attribution client.
    static std::string lastAttributionCall() { return AttributionClient::shared().callLog().back(); }

    // Counts NotificationKeys::idfa posts and whether each came on the main thread.
    void observeIdfa()
    {
        idfaObserver_ = DefaultNotificationCenter().addObserver(
            toNotificationName(NotificationKeys::idfa), nullptr, nullptr, [this](const Notification&) {
                ++idfaPosts_;
                if (!Thread::isMainThread()) {
                    ++idfaPostsOffMain_;
                }
            });
    }

    // Atomic, because a post may arrive on a pool thread while the test's thread reads the
    // counters.
    std::atomic<int> idfaPosts_{0};
    std::atomic<int> idfaPostsOffMain_{0};

private:
    std::shared_ptr<NotificationObserver> idfaObserver_;
};

TEST_F(ActivationTest, CustomSchemeLinksAreRoutedOnlyUnderTheRouteBase)
{
    struct Case {
        std::string url;
        Opens opens;
        std::string address = {};
    };
    const Case cases[] = {
        {kServiceLink, Opens::service},
        {"zimbrook://vip.route/zimbrook/web?url=https%3A%2F%2Fh%2Fp", Opens::browser, "https://h/p"},
        {"zimbrook://other/x", Opens::nothing},
        {"foo://x", Opens::nothing},
        // The router would take this one; the system's hand-over does not.
        {"vorlix://vip.route/vorlix/service", Opens::nothing},
        {"https://h/p", Opens::nothing},
    };
    for (const auto& c : cases) {
        // The log keeps growing over the cases, so each one compares with the count just before
        // it. Links that open nothing are reported to the attribution client as well.
        const auto attributionCalls = AttributionClient::shared().callLog().size();
        EXPECT_TRUE(UIApplication::shared().openURL(c.url, {{"UIApplicationOpenURLOptionsSourceApplicationKey",
                                                             PlistValue("com.example.mail")}}))
            << c.url;
        EXPECT_EQ(AttributionClient::shared().callLog().size(), attributionCalls + 1) << c.url;
        EXPECT_EQ(lastAttributionCall(), "handleOpen " + c.url);
        expectOpened(c.opens, c.address, c.url);
    }
}

TEST_F(ActivationTest, BrowsingActivitiesAreRoutedWithoutAPrefixTest)
{
    struct Case {
        std::string type;
        std::optional<std::string> url;
        Opens opens;
        std::string attribution;
    };
    // Only the browsing type is routed. The hand-off activity is reported with its address but
    // opens nothing, and a browsing activity without an address is logged by its type alone.
    const Case cases[] = {
        {kBrowsingWeb, "https://h/p?a=1", Opens::browser, "continueUserActivity " + kBrowsingWeb + " https://h/p?a=1"},
        {kBrowsingWeb, kServiceLink, Opens::service, "continueUserActivity " + kBrowsingWeb + " " + kServiceLink},
        {kBrowsingWeb, std::nullopt, Opens::nothing, "continueUserActivity " + kBrowsingWeb},
        {"com.example.handoff", "https://h/p", Opens::nothing, "continueUserActivity com.example.handoff https://h/p"},
    };
    for (const auto& c : cases) {
        const auto label = c.type + " " + c.url.value_or("<none>");
        EXPECT_TRUE(UIApplication::shared().continueActivity(c.type, c.url)) << label;
        EXPECT_EQ(lastAttributionCall(), c.attribution);
        // The address matters only where the browser opens; for the hand-off case it is passed
        // along and not compared.
        expectOpened(c.opens, c.url.value_or(""), label);
    }
}

TEST_F(ActivationTest, ATappedNotificationOpensTheLinkInsideAps)
{
    struct Case {
        const char* payload;
        Opens opens;
        std::string address = {};
    };
    // The link counts only as a string inside an "aps" object. A link beside "aps", a number, an
    // "aps" that is itself a string, and a payload that is an array each open nothing.
    const Case cases[] = {
        {R"({"aps":{"alert":"Paid","link":"https://h/notice?id=7"}})", Opens::browser, "https://h/notice?id=7"},
        {R"({"aps":{"link":"zimbrook://vip.route/zimbrook/service"}})", Opens::service},
        {R"({"link":"https://h/top","aps":{"alert":"Paid"}})", Opens::nothing},
        {R"({"aps":{"link":5}})", Opens::nothing},
        {R"({"aps":"https://h/p"})", Opens::nothing},
        {R"(["aps"])", Opens::nothing},
        {R"({})", Opens::nothing},
    };
    for (const auto& c : cases) {
        auto payload = Json::parse(c.payload);
        ASSERT_TRUE(payload) << c.payload;
        int completions = 0;
        // Starts at zero, a size the check below never accepts, so a completion that did not run
        // cannot pass for an unchanged stack.
        std::size_t stackAtCompletion = 0;
        EXPECT_TRUE(UNUserNotificationCenter::current().tapForTesting(*payload, [&] {
            ++completions;
            stackAtCompletion = welcomeStack()->viewControllers().size();
        })) << c.payload;
        // The completion runs exactly once for each payload, including those without a usable
        // link.
        EXPECT_EQ(completions, 1) << c.payload;
        // The routing call has returned (and pushed) before the completion runs.
        EXPECT_EQ(stackAtCompletion, c.opens == Opens::nothing ? 1u : 2u) << c.payload;
        expectOpened(c.opens, c.address, c.payload);
    }
}

TEST_F(ActivationTest, ANotificationInFrontShowsBadgeAndBannerOnly)
{
    auto options = UNUserNotificationCenter::current().presentForegroundForTesting(
        *Json::parse(R"({"aps":{"alert":"Paid","sound":"default"}})"));
    // Compared as a whole, not bit by bit, so any further option would fail. The payload asks for
    // a sound, and still none is among the options.
    EXPECT_EQ(options, UNNotificationPresentationOptionBadge | UNNotificationPresentationOptionBanner);
}

TEST_F(ActivationTest, TheDeviceTokenGoesToThePushClientAndEachRegistrationTokenToTheServer)
{
    // Zero bytes at the start and in the middle would cut the token short if it were ever handled
    // as C text.
    const Data deviceToken{0x00, 0xff, 0x10, 0x00, 0x7f};
    UIApplication::shared().deliverDeviceToken(deviceToken);
    EXPECT_EQ(PushMessagingClient::shared().apnsToken(), deviceToken);

    auto& client = PushMessagingClient::shared();
    // The absent token is reported first, so a request sent for it by mistake would make the count
    // below three.
    client.reportRegistrationTokenForTesting(std::nullopt);
    client.reportRegistrationTokenForTesting("t-1");
    client.reportRegistrationTokenForTesting("t-1"); // the same token again is sent again
    ASSERT_TRUE(waitFor([&] { return requestsTo(kFcm).size() >= 2; }));
    drain();
    auto received = requestsTo(kFcm);
    ASSERT_EQ(received.size(), 2u); // nothing for the absent token
    for (const auto& request : received) {
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.field("token"), "t-1");
    }
}

TEST_F(ActivationTest, EachActivationStoresTheIdentifiersAndStartsAttributionWithoutWaiting)
{
    // Work for the global queues is now held until the test runs it, so the state before the
    // answer, after it and after the main queue's turn can be checked one by one.
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    observeIdfa();
    auto delegate = AppDelegate::current();
    auto profile = DeviceProfile::current();
    profile.identifierForVendor = "VENDOR-1";
    // The change was made to a local copy; it takes effect only once it is set.
    DeviceProfile::set(profile);

    UIApplication::shared().becomeActive();
    EXPECT_EQ(delegate->idfv, "VENDOR-1");
    EXPECT_EQ(ATTrackingManager::callLog(), std::vector<std::string>{"request -> denied (asked)"});
    EXPECT_EQ(lastAttributionCall(), "start"); // before the answer
    EXPECT_EQ(idfaPosts_, 0);
    DispatchQueue::runPendingGlobalWorkForTesting(); // the answer
    EXPECT_EQ(idfaPosts_, 0);                         // waits for the main queue
    drain();
    EXPECT_EQ(delegate->idfa(), kZeroIdentifier); // stored although denied
    EXPECT_EQ(idfaPosts_, 1);

    // Again, without a vendor identifier: the same advertising identifier is posted again.
    profile.identifierForVendor.reset();
    DeviceProfile::set(profile);
    UIApplication::shared().becomeActive();
    // A missing vendor identifier replaces the stored "VENDOR-1" with an empty text; the old value
    // is not kept.
    EXPECT_EQ(delegate->idfv, "");
    DispatchQueue::runPendingGlobalWorkForTesting();
    drain();
    EXPECT_EQ(ATTrackingManager::callLog().size(), 2u);
    // Attribution starts again with each activation, and the log shows that tracking is asked for
    // again too.
    EXPECT_EQ(AttributionClient::shared().startCount(), 2);
    EXPECT_EQ(delegate->idfa(), kZeroIdentifier);
    EXPECT_EQ(idfaPosts_, 2);

    // An answer that comes after the delegate is gone does nothing.
    UIApplication::shared().becomeActive();
    std::weak_ptr<AppDelegate> weak = delegate;
    AppDelegate::setCurrent(nullptr);
    delegate.reset();
    // The test's pointer and the current delegate were the last owners. That the object is gone
    // here, with the third answer still pending, shows that the waiting work does not keep it
    // alive.
    ASSERT_TRUE(weak.expired());
    DispatchQueue::runPendingGlobalWorkForTesting();
    drain();
    // Three activations but two posts: the third answer ran and found no delegate.
    EXPECT_EQ(idfaPosts_, 2);
}

TEST_F(ActivationTest, TheTrackingAnswerFromAnotherThreadIsStoredAndPostedOnTheMainThread)
{
    ATTrackingManager::setAnswerForTesting(ATTrackingManagerAuthorizationStatus::authorized);
    const UUID advertising(UUID::Bytes{0x6a, 0x1c, 0x0f, 0x3e, 0x2b, 0x7d, 0x4e, 0x58, 0x9a, 0x0b, 0x3c, 0x4d, 0x5e, 0x6f,
                                       0x70, 0x81});
    ASIdentifierManager::setAdvertisingIdentifierForTesting(advertising);
    observeIdfa();

    UIApplication::shared().becomeActive(); // the pool's own thread answers
    ASSERT_TRUE(waitFor([&] { return idfaPosts_ == 1; }));
    // The answer comes from a pool thread, so a count of zero shows that the delegate moves to the
    // main thread before it posts.
    EXPECT_EQ(idfaPostsOffMain_, 0);
    EXPECT_EQ(AppDelegate::current()->idfa(), advertising.uuidString());
    drain(); // the device facts' own turn on the main queue

    // Any request to the server carries the device facts in its GeneralParam header; a token
    // report is a simple way to cause one. It must follow the drain, which lets the new identifier
    // reach those facts.
    PushMessagingClient::shared().reportRegistrationTokenForTesting("t-2");
    ASSERT_TRUE(waitFor([&] { return requestsTo(kFcm).size() == 1; }));
    auto facts = Json::parse(requestsTo(kFcm)[0].header("GeneralParam").value_or(""));
    // Stops the test if the header is no JSON or lacks the entry, since the next line dereferences
    // both.
    ASSERT_TRUE(facts && facts->find("idfa"));
    EXPECT_EQ(*facts->find("idfa")->asString(), advertising.uuidString());
}

} // namespace

// The launch: services in order, the first screen by sign-in state, the once-only start tasks.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/login/RegisterViewController.hpp"
#include "app/login/VerificationCodeViewController.hpp"
#include "app/resources/Localized.hpp"
#include "app/shell/AppConfiguration.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/SplashViewController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "platform/device/AppPlatformCore.hpp"
#include "platform/device/AttributionClient.hpp"
#include "platform/foundation/AnyClass.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/ServiceCalls.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardManager.hpp"
#include "tests/app/shell/ShellTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Status = NetworkReachabilityStatus;

// Adds nothing to ShellTest; the empty class gives these tests a suite name of their own. The
// tests call launch() themselves, because what they set before it decides what the launch does.
class LaunchTest : public ShellTest {};

// StartTasksRunOnceAtTheFirstReachableStatus compares these two with a sorted list of paths:
// "start" sorts before "update", so the order used there is the sorted one.
const std::string kStart = "/front/common/start";
const std::string kVersion = "/front/common/update";

TEST_F(LaunchTest, BringsTheServicesUpAndShowsTheWelcomePageWhenSignedOut)
{
    NetworkReachabilityManager::setAbsentForTesting(true); // the start tasks have their own tests
    EXPECT_TRUE(launch());

    auto delegate = AppDelegate::current();
    // Fatal on purpose: the checks below compare with this delegate and read its window.
    ASSERT_TRUE(delegate);
    EXPECT_EQ(navigator().patterns().size(), 16u); // every route with a handler
    EXPECT_EQ(Localized::manager().currentLanguage(), "en");

    const auto& keyboard = KeyboardManager::shared();
    // Must stop the test when it fails, since the next line reads element 0.
    ASSERT_EQ(keyboard.disabledToolbarClasses.size(), 1u);
    EXPECT_TRUE(keyboard.disabledToolbarClasses[0].isSubclass(AnyClass::of<VerificationCodeViewController>()));
    EXPECT_TRUE(keyboard.shouldResignOnTouchOutside);

    EXPECT_EQ(UNUserNotificationCenter::current().delegate(), delegate);
    EXPECT_EQ(UIApplication::shared().remoteNotificationRegistrations(), 1);
    EXPECT_TRUE(AppPlatformCore::isConfigured());
    EXPECT_EQ(PushMessagingClient::shared().delegate(), delegate);
    // Compared as a whole list, so a missing, repeated or reordered call fails as well as a wrong
    // value.
    EXPECT_EQ(AttributionClient::shared().callLog(),
              (std::vector<std::string>{"developerKey " + std::string(attributionDevKey),
                                        "appID " + std::string(appStoreAppID), "waitForTrackingAuthorization 60",
                                        "debug true"}));
    // The log check above builds its expectation from this same constant and would still pass if
    // the constant were cut short; the length is pinned here.
    EXPECT_EQ(attributionDevKey.size(), 22u);

    auto window = keyWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(window, delegate->window);
    // The size expected of the notched phone that restart() sets as the device profile.
    EXPECT_EQ(window->bounds(), CGRect(0, 0, 375, 812));
    EXPECT_EQ(window->backgroundColor(), Color::background());
    auto navigation = std::dynamic_pointer_cast<BaseNavigationViewController>(rootScreen());
    ASSERT_TRUE(navigation);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SplashViewController>(navigation->viewControllers()[0]));

    // Runs whatever the launch left on the main queue before counting. Without it the count could
    // be 0 only because a task had not had its turn yet.
    drain();
    EXPECT_EQ(requestsBuilt(), 0u); // no monitor: no start task, ever
}

// One record of the calls that reach the services, across services: the router's routes, the
// language manager's first-start English, the keyboard manager, the monitor, notifications, the
// app-platform core, push and attribution, in that order, and only then the window.
TEST_F(LaunchTest, TheServicesComeUpInOneOrderBeforeTheWindow)
{
    // The monitor is present here, not absent as in the test above, because its startListening
    // call belongs to the expected record.
    NetworkReachabilityManager::setStatusForTesting(Status::notReachable); // no start task
    // Has to exist before launch(), or the first registrations would go unrecorded.
    ServiceCallCapture calls;
    launch();

    std::vector<std::string> expected;
    // The route lines are taken from the navigator's own table, so this checks where the
    // registrations come and in what order, not which routes there are; RouterTest checks the
    // table itself.
    for (const auto& pattern : navigator().patterns()) {
        expected.push_back("URLNavigator register " + pattern);
    }
    // Every element has to be a std::string: a range-for over a braced list needs one common type,
    // and a bare literal among them would not compile.
    for (const std::string& call : {
             std::string("UserDefaults set kAppLanguageKey"),
             std::string("KeyboardManager shared"),
             std::string("NetworkReachabilityManager startListening"),
             std::string("UNUserNotificationCenter delegate"),
             std::string("UNUserNotificationCenter requestAuthorization alert badge sound -> granted"),
             std::string("UIApplication registerForRemoteNotifications"),
             std::string("AppPlatformCore configure"),
             std::string("PushMessagingClient delegate"),
             "AttributionClient developerKey " + std::string(attributionDevKey),
             "AttributionClient appID " + std::string(appStoreAppID),
             std::string("AttributionClient waitForTrackingAuthorization 60"),
             std::string("AttributionClient debug true"),
             std::string("UIWindow makeKeyAndVisible"),
         }) {
        expected.push_back(call);
    }
    EXPECT_EQ(calls.lines(), expected);
}

TEST_F(LaunchTest, AnyStoredTokenPutsTheTabBarAtTheRoot)
{
    NetworkReachabilityManager::setAbsentForTesting(true);
    // Before launch(), because the root screen is chosen from the token stored at that moment.
    signIn();
    EXPECT_TRUE(launch());
    EXPECT_TRUE(std::dynamic_pointer_cast<BaseTabBarController>(rootScreen()));
}

// Whoever signs the user out, the server with a 402 or the app itself, the welcome page takes
// the tab bar's place: never a tab bar over screens with no one's data.
TEST_F(LaunchTest, ASignOutOfAnyKindPutsTheWelcomePageInPlaceOfTheTabBar)
{
    // Both ways of signing out go through the same checks. SetUp() runs once per test, not once
    // per pass, so each pass calls restart() itself; otherwise the second would begin with the
    // window and state of the first.
    for (const bool byTheServer : {true, false}) {
        SCOPED_TRACE(byTheServer ? "a 402" : "the app's own sign-out");
        restart();
        // Comes after restart(), which resets the process state, and before the launch that looks
        // for the monitor.
        NetworkReachabilityManager::setAbsentForTesting(true);
        signIn();
        ASSERT_TRUE(launch());
        ASSERT_TRUE(std::dynamic_pointer_cast<BaseTabBarController>(rootScreen()));
        if (byTheServer) {
            server.revokeToken(UserManager::manager().token());
            // Revoking the token on the server tells the app nothing. It finds out from the answer
            // to its next request, so one is sent here, and the wait is for that answer to clear
            // the sign-in.
            AssetsManager::getAssets();
            ASSERT_TRUE(waitFor([] { return !UserManager::isLogin(); }));
        } else {
            UserManager::manager().logout();
        }
        // Lets work queued by the sign-out finish, so that the root read next is the final one.
        drain();
        auto navigation = std::dynamic_pointer_cast<BaseNavigationViewController>(rootScreen());
        ASSERT_TRUE(navigation);
        ASSERT_EQ(navigation->viewControllers().size(), 1u);
        EXPECT_TRUE(std::dynamic_pointer_cast<SplashViewController>(navigation->viewControllers()[0]));
    }
}

TEST_F(LaunchTest, StartTasksRunOnceAtTheFirstReachableStatus)
{
    struct Case {
        std::vector<Status> statuses;
        // Counted from 0. In the first case unknown and notReachable must start nothing and the
        // cellular status at index 2 runs the tasks; in the second the tasks run at index 0 and
        // the two later reachable statuses must add no request.
        std::size_t runsAt; // the status at which the tasks run
    };
    for (const auto& c : {Case{{Status::unknown, Status::notReachable, Status::reachableCellular}, 2},
                          Case{{Status::reachableEthernetOrWiFi, Status::reachableCellular,
                                Status::reachableEthernetOrWiFi},
                               0}}) {
        restart();
        // The server outlives restart(). With the first pass's requests still on record, the
        // second pass would find two start requests and the wait for exactly one would never
        // succeed.
        server.clearReceived();
        // Status 0 is in place before the launch, which is why the loop below sets a status only
        // from index 1 on.
        NetworkReachabilityManager::setStatusForTesting(c.statuses[0]);
        // The checks compare with this count and not with 0, so requests logged earlier do no
        // harm.
        const auto before = requestsBuilt();
        launch();
        EXPECT_EQ(requestsBuilt(), before); // the first status comes on a later turn, after the window
        std::size_t built = before;
        for (std::size_t i = 0; i < c.statuses.size(); ++i) {
            if (i > 0) {
                NetworkReachabilityManager::setStatusForTesting(c.statuses[i]);
            }
            drain();
            if (i < c.runsAt) {
                EXPECT_EQ(requestsBuilt(), before) << "status " << i;
            } else if (i == c.runsAt) {
                EXPECT_GT(requestsBuilt(), before) << "status " << i;
                // Remembered so that later statuses can be held to exactly this number.
                built = requestsBuilt();
            } else {
                EXPECT_EQ(requestsBuilt(), built) << "status " << i; // the monitor was stopped
            }
        }
        // Signed out: only the version check and the start request reach the server.
        ASSERT_TRUE(waitFor([&] { return requestsTo(kStart).size() == 1 && requestsTo(kVersion).size() == 1; }));
        // Gives a surplus request the chance to show up before the full list is compared.
        drain();
        auto paths = receivedPaths();
        // The two requests may arrive in either order, so the paths are sorted before the
        // comparison.
        std::sort(paths.begin(), paths.end());
        EXPECT_EQ(paths, (std::vector<std::string>{kStart, kVersion}));
    }
}

TEST_F(LaunchTest, SignedInTheStartTasksRefreshTheSessionAndTheCaches)
{
    signIn();
    // Needed after signIn(), which itself makes the app ask for the assets and the rates. Left on
    // record, those requests would satisfy the waits below even if the start tasks never ran.
    server.clearReceived();
    NetworkReachabilityManager::setStatusForTesting(Status::reachableEthernetOrWiFi);
    launch();
    // The token refresh, the version check, the assets, the rates and the start request.
    for (const auto& path : {std::string("/user/auth/token/refresh"), kVersion, std::string("/asset/list"),
                             std::string("/currency/allRates"), kStart}) {
        // Asks for at least one request to each path, in any order.
        EXPECT_TRUE(waitFor([&] { return !requestsTo(path).empty(); })) << path;
    }
}

TEST_F(LaunchTest, ARouteLinkRightAfterLaunchFindsItsHandler)
{
    NetworkReachabilityManager::setAbsentForTesting(true);
    launch();
    // There is no drain() after launch(): the handlers have to be in place by the time it returns.
    // The link uses the vorlix spelling, though the table holds zimbrook links, and must reach the
    // sign-up handler all the same.
    Router::router("vorlix://vip.route/vorlix/login/sign");
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(rootScreen());
    ASSERT_TRUE(navigation);
    // Looks at the bottom of the stack, because this route replaces the root and does not push
    // onto the welcome page.
    EXPECT_TRUE(std::dynamic_pointer_cast<RegisterViewController>(navigation->viewControllers().front()));
}

} // namespace

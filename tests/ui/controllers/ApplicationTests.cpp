/*
 * Drives the shared application object by hand, as a host system would, and checks what reaches
 * its delegate and its windows. The first test sends each entry point (launch, activation, URLs,
 * user activity, device token) and reads the order from a delegate that records its calls. The
 * second follows a window from hidden to key, and then the safe area, which is known only once the
 * delegate itself holds a window. The application object is shared state, so resetProcessState()
 * is needed to get a new one within a test.
 */
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace {

// Writes each callback with its argument into one list, so a test can compare the whole sequence.
// The launch options and the token are stored apart, to be compared as values.
class RecordingDelegate : public NSObject, public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    LaunchOptions launchOptions;
    Data token;

    bool didFinishLaunching(const LaunchOptions& options) override
    {
        launchOptions = options;
        calls.push_back("launch");
        return true;
    }
    void didBecomeActive() override { calls.push_back("active"); }
    bool openURL(const std::string& url, const OpenURLOptions&) override
    {
        calls.push_back("open " + url);
        // The answer depends on the scheme, so a test can see that the application passes on the
        // delegate's own result and not a fixed one.
        return url.starts_with("vorlix://");
    }
    bool continueUserActivity(const std::string& type, const std::optional<std::string>& url) override
    {
        // A missing URL is logged as "-", which keeps it apart from an empty one.
        calls.push_back("continue " + type + " " + url.value_or("-"));
        return true;
    }
    void didRegisterForRemoteNotifications(const Data& deviceToken) override
    {
        token = deviceToken;
        calls.push_back("token");
    }
};

class ApplicationTest : public PlatformTest {};

TEST_F(ApplicationTest, EntryPointsReachTheDelegate)
{
    auto& app = UIApplication::shared();
    EXPECT_TRUE(app.launch()); // no delegate: launching succeeds, nothing else happens
    EXPECT_FALSE(app.openURL("vorlix://card/1"));

    auto delegate = make<RecordingDelegate>();
    app.setDelegate(delegate);
    EXPECT_TRUE(app.launch({{"remoteNotification", PlistValue(PlistValue::Dictionary{{"id", PlistValue("7")}})}}));
    // Launching alone does not make the application active; that takes becomeActive().
    EXPECT_EQ(app.applicationState(), UIApplicationState::inactive);
    app.becomeActive();
    EXPECT_EQ(app.applicationState(), UIApplicationState::active);
    EXPECT_TRUE(app.openURL("vorlix://card/1"));
    // Refused, but still logged below: the delegate is asked about every scheme here and does the
    // refusing itself.
    EXPECT_FALSE(app.openURL("https://example.com"));
    EXPECT_TRUE(app.continueActivity("NSUserActivityTypeBrowsingWeb", "https://vorlix.app/invite/42"));
    app.registerForRemoteNotifications();
    // Registering is merely counted. The delegate hears of a token when deliverDeviceToken() is
    // called, hence a single "token" at the end of the list.
    EXPECT_EQ(app.remoteNotificationRegistrations(), 1);
    app.deliverDeviceToken({0xDE, 0xAD, 0xBE, 0xEF});

    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"launch", "active", "open vorlix://card/1", "open https://example.com",
                                        "continue NSUserActivityTypeBrowsingWeb https://vorlix.app/invite/42",
                                        "token"}));
    EXPECT_EQ(delegate->launchOptions.count("remoteNotification"), 1u);
    EXPECT_EQ(delegate->token, (Data{0xDE, 0xAD, 0xBE, 0xEF}));

    resetProcessState(); // a fresh application object
    // shared() is asked again because `app` was bound to the object from before the reset.
    EXPECT_EQ(UIApplication::shared().delegate(), nullptr);
}

TEST_F(ApplicationTest, KeyWindowAndTheDelegateWindowsSafeArea)
{
    // Set before the window is made, as the window takes its 375 x 667 frame from the current
    // device.
    DeviceProfile::set(DeviceProfile::flatPhone());
    auto& app = UIApplication::shared();
    auto window = make<UIWindow>();
    EXPECT_EQ(window->frame(), (CGRect{0, 0, 375, 667}));
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(app.keyWindow(), nullptr);
    window->makeKeyAndVisible();
    EXPECT_EQ(app.keyWindow(), window);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(window->isHidden());
    EXPECT_TRUE(window->isWindow());

    // The utility library reads the safe area through the foundation seam.
    EXPECT_EQ(delegateWindowSafeAreaInsets(), std::nullopt); // no delegate window yet
    // The window is already key at this point, and still there were no insets: what counts is the
    // window held by the delegate.
    auto delegate = make<RecordingDelegate>();
    delegate->window = window;
    app.setDelegate(delegate);
    EXPECT_EQ(delegateWindowSafeAreaInsets(), DeviceProfile::flatPhone().safeAreaInsets);
    EXPECT_EQ(window->safeAreaInsets().top, DeviceProfile::flatPhone().safeAreaInsets.top);

    EXPECT_TRUE(window->endEditing(true)); // nothing has the focus: nothing to end
    EXPECT_EQ(window->firstResponder(), nullptr);
}

} // namespace

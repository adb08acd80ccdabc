/*
 * Starts the app's services, picks the first screen by sign-in state and runs the
 * network-dependent start tasks. didFinishLaunching() sets up services before it builds the
 * window, so routes and language are ready when the first screen is made. The monitor started in
 * forwardActions() later calls networkStatusChanged(), which runs the start tasks and stops the
 * monitor. After launch, a sign-out reset replaces the tab bar with the welcome page. The
 * advertising identifier is guarded by a mutex, and its changes are announced by notification.
 */
#include "app/shell/AppDelegate.hpp"

#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/common/VersionUpdateManager.hpp"
#include "app/login/VerificationCodeViewController.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonResponse.hpp"
#include "app/resources/Localized.hpp"
#include "app/shell/AppConfiguration.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/SplashViewController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CurrencyRateManager.hpp"
#include "platform/device/AppPlatformCore.hpp"
#include "platform/device/AttributionClient.hpp"
#include "platform/foundation/AnyClass.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/input/KeyboardManager.hpp"

std::shared_ptr<AppDelegate> AppDelegate::current()
{
    return std::dynamic_pointer_cast<AppDelegate>(UIApplication::shared().delegate());
}

void AppDelegate::setCurrent(std::shared_ptr<AppDelegate> delegate)
{
    UIApplication::shared().setDelegate(std::move(delegate));
}

namespace {

// Whenever the user is signed out (a 402 from any request, a sign-out, a deletion), the welcome
// page takes the tab bar's place: never a tab bar over screens with no one's data. After the
// work under way, so that the screen that met the 402 finishes first; a sign-in meanwhile keeps
// the tab bar.
void landOnTheWelcomePageWhenSignedOut()
{
    // The callback captures nothing and looks the window up when it runs, so it can be registered
    // before the window exists.
    UserManager::manager().addSignOutReset([] {
        DispatchQueue::main().async([] {
            auto window = UIApplication::shared().keyWindow();
            // Checked in the later turn, not at sign-out, because the state may have changed by
            // then. If two sign-outs queue two blocks, the first replaces the tab bar and the
            // second finds no tab bar and returns.
            if (UserManager::isLogin() || !window ||
                !std::dynamic_pointer_cast<BaseTabBarController>(window->rootViewController())) {
                return;
            }
            window->setRootViewController(make<BaseNavigationViewController>(make<SplashViewController>()));
        });
    });
}

} // namespace

bool AppDelegate::didFinishLaunching(const LaunchOptions&)
{
    forwardActions();
    landOnTheWelcomePageWhenSignedOut();
    window = make<UIWindow>();
    window->setBackgroundColor(Color::background());
    if (UserManager::isLogin()) {
        window->setRootViewController(make<BaseTabBarController>());
    } else {
        window->setRootViewController(make<BaseNavigationViewController>(make<SplashViewController>()));
    }
    window->makeKeyAndVisible();
    return true;
}

void AppDelegate::forwardActions()
{
    ROUTER();
    localizedConfig();

    auto& keyboard = KeyboardManager::shared();
    keyboard.disabledToolbarClasses.push_back(AnyClass::of<VerificationCodeViewController>());
    keyboard.shouldResignOnTouchOutside = true;

    rechabilityManager_ = NetworkReachabilityManager::shared();
    if (rechabilityManager_) {
        // The callback is bound weakly, like the delegates set below, so the monitor does not keep
        // this object alive.
        rechabilityManager_->startListening(DispatchQueue::main(),
                                            bindWeak(this, &AppDelegate::networkStatusChanged));
    }

    registerNotifications();
    AppPlatformCore::configure();
    PushMessagingClient::shared().setDelegate(weakOf(this));

    auto& attribution = AttributionClient::shared();
    attribution.setDeveloperKey(std::string(attributionDevKey));
    attribution.setAppID(std::string(appStoreAppID));
    attribution.waitForTrackingAuthorization(60);
    attribution.setDebug(true);
}

void AppDelegate::localizedConfig()
{
    // The call matters for its side effect: the first use creates the manager, which settles the
    // stored language before any screen reads a text.
    Localized::manager();
}

void AppDelegate::registerNotifications()
{
    auto& center = UNUserNotificationCenter::current();
    center.setDelegate(weakOf(this));
    // The user's answer is ignored, and the remote registration below does not wait for it.
    center.requestAuthorization(UNAuthorizationOptionAlert | UNAuthorizationOptionBadge | UNAuthorizationOptionSound,
                                [](bool, const std::optional<NSError>&) {});
    UIApplication::shared().registerForRemoteNotifications();
}

void AppDelegate::networkStatusChanged(NetworkReachabilityStatus status)
{
    // Any other status returns with the monitor still listening, so a launch without a connection
    // runs the tasks when one appears.
    if (status != NetworkReachabilityStatus::reachableEthernetOrWiFi &&
        status != NetworkReachabilityStatus::reachableCellular) {
        return;
    }
    updateToken();
    updateVersion();
    AssetsManager::getAssets();
    CurrencyRateManager::updateCurrencyRates();
    // The empty callback discards the response; nothing here depends on this request's result.
    API::start().apiRequest<CommonResponse>([](const APIModel<CommonResponse>&, std::int64_t, const std::string&) {});
    // This stop is what makes the tasks run once, as no flag records that they ran. The pointer is
    // set, because the callback is registered only on a monitor that exists.
    rechabilityManager_->stopListening();
}

void AppDelegate::updateToken()
{
    UserManager::refreshToken();
}

void AppDelegate::updateVersion()
{
    VersionUpdateManager::sharedManager().checkVerisonUpdate(false);
}

std::string AppDelegate::idfa() const
{
    // The copy is made while the lock is held, so a caller on another thread cannot see a
    // half-written string.
    std::lock_guard lock(mutex_);
    return idfa_;
}

void AppDelegate::setIdfa(std::string idfa)
{
    {
        // The inner block releases the lock before the post. Observers run on this thread and may
        // call idfa(), which would deadlock on the non-recursive mutex if it were still held; they
        // also see the new value.
        std::lock_guard lock(mutex_);
        idfa_ = std::move(idfa);
    }
    post(NotificationKeys::idfa);
}

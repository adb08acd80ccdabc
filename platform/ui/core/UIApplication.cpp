/*
 * Drives the app through its delegate: each system event enters here, updates the application
 * state where needed and is passed on, with a default answer when no delegate is set. The single
 * instance lives in a process global and is made through make().
 */
#include "platform/ui/core/UIApplication.hpp"

#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/ServiceCalls.hpp"
#include "platform/ui/core/UIWindow.hpp"

namespace {

ProcessGlobal<UIApplication>& application()
{
    // The holder is allocated and never deleted, so code running during static destruction can
    // still reach it.
    static auto* global = new ProcessGlobal<UIApplication>([] { return make<UIApplication>(); });
    return *global;
}

std::optional<SafeAreaInsets> delegateWindowInsets()
{
    const auto& delegate = UIApplication::shared().delegate();
    if (!delegate || !delegate->window) {
        return std::nullopt;
    }
    UIEdgeInsets insets = delegate->window->safeAreaInsets();
    return SafeAreaInsets{insets.top, insets.left, insets.bottom, insets.right};
}

} // namespace

UIApplication& UIApplication::shared()
{
    return application().get();
}

void UIApplication::initialize()
{
    NSObject::initialize();
    // The provider looks up the shared application on each call and holds no pointer to this
    // instance.
    setDelegateWindowSafeAreaProvider(delegateWindowInsets);
}

bool UIApplication::launch(const UIApplicationDelegate::LaunchOptions& options)
{
    state_ = UIApplicationState::inactive;
    // The local copy keeps the delegate alive through the call, even if it replaces itself with
    // setDelegate(). The other entry points do the same.
    auto delegate = delegate_;
    return delegate ? delegate->didFinishLaunching(options) : true;
}

void UIApplication::becomeActive()
{
    // Set first, so didBecomeActive() already sees the active state.
    state_ = UIApplicationState::active;
    if (auto delegate = delegate_) {
        delegate->didBecomeActive();
    }
}

bool UIApplication::openURL(const std::string& url, const UIApplicationDelegate::OpenURLOptions& options)
{
    auto delegate = delegate_;
    return delegate && delegate->openURL(url, options);
}

bool UIApplication::continueActivity(const std::string& type, const std::optional<std::string>& url)
{
    auto delegate = delegate_;
    return delegate && delegate->continueUserActivity(type, url);
}

void UIApplication::deliverDeviceToken(const Data& token)
{
    if (auto delegate = delegate_) {
        delegate->didRegisterForRemoteNotifications(token);
    }
}

void UIApplication::registerForRemoteNotifications()
{
    ++remoteNotificationRegistrations_;
    service_calls::record("UIApplication", "registerForRemoteNotifications");
}

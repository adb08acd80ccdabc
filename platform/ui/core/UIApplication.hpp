#pragma once
// The application object: one per process (UIApplication::shared()), with the app's delegate,
// the key window, and the entry points through which the system (or a test) drives the app.
//
//     UIApplication::shared().setDelegate(make<AppDelegate>());
//     UIApplication::shared().launch();
//     UIApplication::shared().becomeActive();
//     UIApplication::shared().openURL("vorlix://card/123");
//
// resetProcessState() forgets it (delegate, key window, records). Creating it installs the
// foundation layer's delegate-window safe-area seam, so the utility library reads the safe area
// of the delegate's window (nothing when there is no delegate or no window).
#include "platform/foundation/Data.hpp"
#include "platform/foundation/Object.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"

#include <memory>
#include <optional>
#include <string>

class UIWindow;

enum class UIApplicationState { active, inactive, background };

class UIApplication : public NSObject {
public:
    static UIApplication& shared();

    UIApplication() = default;

    // Held strongly (the platform keeps the app's delegate for the whole run); replaceable.
    const std::shared_ptr<UIApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // The window that last called makeKeyAndVisible(), while it lives.
    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }
    UIApplicationState applicationState() const { return state_; }
    int applicationIconBadgeNumber = 0;

    // Asks for a device token (recorded; a test delivers one with deliverDeviceToken()).
    void registerForRemoteNotifications();
    int remoteNotificationRegistrations() const { return remoteNotificationRegistrations_; }

    // ---- what the system does (the app's main and tests call these) ----
    // didFinishLaunching of the delegate (true without a delegate); the state becomes inactive.
    bool launch(const UIApplicationDelegate::LaunchOptions& options = {});
    // The state becomes active, then didBecomeActive.
    void becomeActive();
    // Hands a URL to the app; false when nobody handled it.
    bool openURL(const std::string& url, const UIApplicationDelegate::OpenURLOptions& options = {});
    bool continueActivity(const std::string& type, const std::optional<std::string>& url);
    void deliverDeviceToken(const Data& token);

protected:
    void initialize() override;

private:
    friend class UIWindow;

    void windowDidBecomeKey(const std::shared_ptr<UIWindow>& window) { keyWindow_ = window; }

    std::shared_ptr<UIApplicationDelegate> delegate_;
    std::weak_ptr<UIWindow> keyWindow_;
    UIApplicationState state_ = UIApplicationState::inactive;
    int remoteNotificationRegistrations_ = 0;
};

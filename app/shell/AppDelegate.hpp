#pragma once
// The application delegate: the app's services in a fixed order at launch, the first screen by
// sign-in state, and the once-only start tasks at the first reachable network status. It is the
// application's delegate and the delegate of the notification centre and the push client.
//
//     AppDelegate::setCurrent(make<AppDelegate>());   // UIApplication::shared().setDelegate(...)
//     UIApplication::shared().launch();               // didFinishLaunching
//
// didFinishLaunching: the router (every route registered), the language manager, the keyboard
// manager (no toolbar on VerificationCodeViewController, editing ends on an outside tap), the
// network-status monitor listening on the main queue, notification permission and remote
// registration, the app-platform core, the push client's delegate, the attribution client
// (AppConfiguration.hpp); then the window (screen bounds, Color::background()) with the tab bar
// when signed in, else a navigation controller over the welcome page; key and visible.
//
// Start tasks, once per process at the first status reachable over Wi-Fi/Ethernet or cellular
// (the monitor reports on a later main-queue turn, so the window exists by then): the token
// refresh, the silent version check, the assets, the rates and API::start(); then the monitor
// stops. Without a monitor (NetworkReachabilityManager::shared() is nullptr) they never run.
//
// Activation, links and push (AppDelegateActivation.cpp), all entered on the main thread:
// - didBecomeActive: idfv from DeviceProfile::current().identifierForVendor ("" without one),
//   the tracking request, then at once the attribution client's start(). The tracking answer
//   (on a pool thread) moves to the main queue and, while this delegate lives, stores the
//   advertising identifier whatever the answer: setIdfa posts NotificationKeys::idfa there.
// - openURL: a URL starting with baseRouterUrl goes to Router::router(), then every URL to the
//   attribution client without options; continueUserActivity: the attribution client first,
//   then a browsing-web activity's address to the router. Both answer true.
// - A notification in front shows badge and banner; a tap routes the payload's "aps" "link"
//   text (nothing else is read) and then completes. The device token goes to the push client
//   unchanged; each registration token it reports is sent with API::fcm (no retry, not kept).
#include "platform/device/PushMessagingClient.hpp"
#include "platform/device/UNUserNotificationCenter.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/core/UIResponder.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class AppDelegate : public UIResponder,
                    public UIApplicationDelegate,
                    public UNUserNotificationCenterDelegate,
                    public PushMessagingDelegate {
public:
    // The application's delegate cast to AppDelegate; nullptr when there is none or it is
    // another class.
    static std::shared_ptr<AppDelegate> current();
    // Makes `delegate` the application's delegate.
    static void setCurrent(std::shared_ptr<AppDelegate> delegate);

    // Ignores the options; always true.
    bool didFinishLaunching(const LaunchOptions& options) override;

    // Activation, links and push.
    void didBecomeActive() override;
    bool openURL(const std::string& url, const OpenURLOptions& options) override;
    bool continueUserActivity(const std::string& type, const std::optional<std::string>& webpageURL) override;
    void didRegisterForRemoteNotifications(const Data& deviceToken) override;
    void willPresent(UNUserNotificationCenter& center, const UNNotification& notification,
                     std::function<void(UNNotificationPresentationOptions)> completionHandler) override;
    void didReceive(UNUserNotificationCenter& center, const UNNotificationResponse& response,
                    std::function<void()> completionHandler) override;
    void didReceiveRegistrationToken(PushMessagingClient& client, const std::optional<std::string>& token) override;

    // The advertising identifier; every assignment, also of the same value, posts
    // NotificationKeys::idfa on the calling thread (the app assigns it on the main thread).
    // Reading is safe from any thread.
    std::string idfa() const;
    void setIdfa(std::string idfa);

    std::string idfv;          // the vendor identifier, set on each activation
    std::string appsFlyerUID;  // the attribution identifier: never assigned

private:
    void forwardActions();
    void localizedConfig();
    void registerNotifications();
    // The start-task callback of the network-status monitor.
    void networkStatusChanged(NetworkReachabilityStatus status);
    void updateToken();
    void updateVersion();
    void requestTracking();

    mutable std::mutex mutex_;
    std::string idfa_;
    std::shared_ptr<NetworkReachabilityManager> rechabilityManager_;
};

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
#include "platform/device/PushMessagingClient.hpp"
#include "platform/device/UNUserNotificationCenter.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/core/UIApplicationDelegate.hpp"
#include "platform/ui/core/UIResponder.hpp"

#include <memory>
#include <mutex>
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

    // The advertising identifier; every assignment posts NotificationKeys::idfa. It is set from
    // the tracking callback, off the main thread.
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

    mutable std::mutex mutex_;
    std::string idfa_;
    std::shared_ptr<NetworkReachabilityManager> rechabilityManager_;
};

#pragma once
// What the application tells the app: launch, activation, URLs and user activities handed to
// it, the device token for remote notifications. The app's delegate object implements the
// members it needs; the others answer as the platform does when a delegate has no such method.
//
//     class AppDelegate : public NSObject, public UIApplicationDelegate {
//         bool didFinishLaunching(const LaunchOptions&) override {
//             window = make<UIWindow>();
//             window->setRootViewController(make<SplashScreen>());
//             window->makeKeyAndVisible();
//             return true;
//         }
//     };
#include "platform/foundation/Data.hpp"
#include "platform/foundation/PlistValue.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

class UIWindow;

class UIApplicationDelegate {
public:
    // Launch options and URL-opening options, keyed by the platform's key names.
    using LaunchOptions = std::map<std::string, PlistValue>;
    using OpenURLOptions = std::map<std::string, PlistValue>;

    virtual ~UIApplicationDelegate() = default;

    virtual bool didFinishLaunching(const LaunchOptions&) { return true; }
    virtual void didBecomeActive() {}
    // The app opens a URL handed to it (a custom scheme); false: not handled.
    virtual bool openURL(const std::string&, const OpenURLOptions&) { return false; }
    // A user activity (a universal link: type "NSUserActivityTypeBrowsingWeb" and its web page URL).
    virtual bool continueUserActivity(const std::string&, const std::optional<std::string>&) { return false; }
    virtual void didRegisterForRemoteNotifications(const Data&) {}

    // The app's main window.
    std::shared_ptr<UIWindow> window;
};

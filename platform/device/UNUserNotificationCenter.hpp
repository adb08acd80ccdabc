#pragma once
// Notification permission and delivery. No push service reaches this device: a test plays the
// system's part with presentForegroundForTesting (a notification arrives while the app is in
// front) and tapForTesting (the person taps one), both on the main thread as the system calls
// the delegate there.
//
//     auto& center = UNUserNotificationCenter::current();
//     center.setDelegate(weakOf(this));
//     center.requestAuthorization(UNAuthorizationOptionAlert | UNAuthorizationOptionBadge | UNAuthorizationOptionSound,
//                                 [](bool granted, const std::optional<NSError>&) { /* off main */ });
//
// The permission answer (granted unless a test says otherwise) comes on DispatchQueue::global().
// The delegate is held weakly. Everything is forgotten by resetProcessState().
#include "platform/foundation/Json.hpp"
#include "platform/foundation/NSError.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using UNAuthorizationOptions = std::uint64_t;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionBadge = 1 << 0;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionSound = 1 << 1;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionAlert = 1 << 2;

using UNNotificationPresentationOptions = std::uint64_t;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionNone = 0;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionBadge = 1 << 0;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionSound = 1 << 1;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionList = 1 << 3;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionBanner = 1 << 4;

// A remote notification's payload is its user info (the "aps" dictionary and the sender's keys).
struct UNNotificationContent {
    std::string title;
    std::string body;
    Json userInfo = Json::object();
};

struct UNNotificationRequest {
    std::string identifier;
    UNNotificationContent content;
};

struct UNNotification {
    UNNotificationRequest request;
};

inline constexpr const char* UNNotificationDefaultActionIdentifier = "com.apple.UNNotificationDefaultActionIdentifier";

struct UNNotificationResponse {
    UNNotification notification;
    std::string actionIdentifier = UNNotificationDefaultActionIdentifier;
};

class UNUserNotificationCenter;

// Members without an override answer as the platform does when the delegate lacks them: a
// notification in front is not shown, a tap is completed at once.
class UNUserNotificationCenterDelegate {
public:
    virtual ~UNUserNotificationCenterDelegate() = default;
    // A notification arrives while the app is in front: answer how to show it.
    virtual void willPresent(UNUserNotificationCenter&, const UNNotification&,
                             std::function<void(UNNotificationPresentationOptions)> completionHandler)
    {
        completionHandler(UNNotificationPresentationOptionNone);
    }
    // The person answered a notification (tapped it): call the completion when done.
    virtual void didReceive(UNUserNotificationCenter&, const UNNotificationResponse&, std::function<void()> completionHandler)
    {
        completionHandler();
    }
};

class UNUserNotificationCenter {
public:
    using AuthorizationCompletion = std::function<void(bool granted, const std::optional<NSError>& error)>;

    static UNUserNotificationCenter& current();

    std::shared_ptr<UNUserNotificationCenterDelegate> delegate() const;
    void setDelegate(std::weak_ptr<UNUserNotificationCenterDelegate> delegate);

    void requestAuthorization(UNAuthorizationOptions options, AuthorizationCompletion completion);

    // What happened since the last reset, oldest first: "delegate",
    // "requestAuthorization alert badge sound -> granted", "present {json}",
    // "presented badge banner", "tap {json}", "tap completed". A completion handler called a
    // second time is ignored with one log line.
    std::vector<std::string> callLog() const;

    // Test hooks.
    static void setAuthorizationAnswerForTesting(bool granted);
    // The system shows a notification with this user info while the app is in front and asks
    // the delegate; the options it answered, or nothing (no delegate, or no answer yet).
    std::optional<UNNotificationPresentationOptions> presentForegroundForTesting(const Json& userInfo);
    // The person taps a notification with this user info; `completion` runs when the delegate
    // calls its completion handler. True when that happened within the call.
    bool tapForTesting(const Json& userInfo, std::function<void()> completion = {});

private:
    UNUserNotificationCenter() = default;
};

// The application delegate's second half: each activation, links from outside, and push.
#include "app/network/API.hpp"
#include "app/network/CommonResponse.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/router/RouterType.hpp"
#include "platform/device/ASIdentifierManager.hpp"
#include "platform/device/ATTrackingManager.hpp"
#include "platform/device/AttributionClient.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/DispatchQueue.hpp"

namespace {

// The type text compared in continueUserActivity; an activity of another type opens no page there.
constexpr std::string_view browsingWebActivityType = "NSUserActivityTypeBrowsingWeb";

// The payload's "aps" "link" text; nothing for any other shape.
std::optional<std::string> notificationLink(const Json& userInfo)
{
    // Null is passed from step to step, so a missing "aps", a missing "link" and a link that is
    // not text all end in nullopt. {"aps":{"link":"x"}} gives "x", copied out of the payload.
    const Json* aps = userInfo.find("aps");
    const Json* link = aps ? aps->find("link") : nullptr;
    const std::string* text = link ? link->asString() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

} // namespace

void AppDelegate::didBecomeActive()
{
    requestTracking();
    AttributionClient::shared().start();
}

void AppDelegate::requestTracking()
{
    // Set at once, before the authorization answer; a device without a vendor identifier leaves an
    // empty text.
    idfv = DeviceProfile::current().identifierForVendor.value_or("");
    // The answer comes on a pool thread; the identifier and its notification belong to the
    // main thread, where the device facts and every other observer read them.
    ATTrackingManager::requestTrackingAuthorization([weak = weakOf(this)](ATTrackingManagerAuthorizationStatus) {
        DispatchQueue::main().async([weak] {
            // The delegate may be gone when the answer arrives, hence the weak reference, locked
            // only on the main thread. The status is not consulted: the identifier is read
            // whatever the answer was.
            if (auto self = weak.lock()) {
                self->setIdfa(ASIdentifierManager::shared().advertisingIdentifier().uuidString());
            }
        });
    });
}

bool AppDelegate::openURL(const std::string& url, const OpenURLOptions&)
{
    // A link with the router's prefix goes to the router and then to the attribution client as
    // well; other links reach only the latter.
    if (url.starts_with(baseRouterUrl)) {
        Router::router(url);
    }
    AttributionClient::shared().handleOpen(url);
    return true;
}

bool AppDelegate::continueUserActivity(const std::string& type, const std::optional<std::string>& webpageURL)
{
    AttributionClient::shared().continueUserActivity(type, webpageURL);
    // Only a browsing activity that carries a page address is routed; the attribution client has
    // been told of the activity either way.
    if (type == browsingWebActivityType && webpageURL) {
        Router::router(*webpageURL);
    }
    return true;
}

void AppDelegate::didRegisterForRemoteNotifications(const Data& deviceToken)
{
    PushMessagingClient::shared().setApnsToken(deviceToken);
}

void AppDelegate::willPresent(UNUserNotificationCenter&, const UNNotification&,
                              std::function<void(UNNotificationPresentationOptions)> completionHandler)
{
    completionHandler(UNNotificationPresentationOptionBadge | UNNotificationPresentationOptionBanner);
}

void AppDelegate::didReceive(UNUserNotificationCenter&, const UNNotificationResponse& response,
                             std::function<void()> completionHandler)
{
    // A payload without a link text opens nothing, yet the completion handler below still runs.
    if (auto link = notificationLink(response.notification.request.content.userInfo)) {
        Router::router(*link);
    }
    completionHandler();
}

void AppDelegate::didReceiveRegistrationToken(PushMessagingClient&, const std::optional<std::string>& token)
{
    if (!token) {
        return;
    }
    // The empty completion drops the answer, so a failed report of the token goes unnoticed here.
    API::fcm(*token).apiRequest<CommonResponse>([](const APIModel<CommonResponse>&, std::int64_t, const std::string&) {});
}

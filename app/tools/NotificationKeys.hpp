#pragma once
// The app's notification names. Each case's raw value is the notification name; post() posts it
// on the default centre, synchronously on the calling thread.
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RawEnum.hpp"

#include <memory>
#include <string>
#include <string_view>

enum class NotificationKeys { login, userInfo, idfa, addCard, cardSecurity };

template <>
struct RawValues<NotificationKeys> {
    using K = NotificationKeys;
    static constexpr std::pair<K, std::string_view> table[] = {
        {K::login, "loginStateChangedNotification"},
        {K::userInfo, "userInfoChangedNotification"},
        {K::idfa, "idfaChangedNotification"},
        {K::addCard, "addCardNotification"},
        {K::cardSecurity, "cardSecurityChangedNotification"},
    };
};

// NotificationKeys.toNotificationName(): the platform's name of the notification.
inline std::string toNotificationName(NotificationKeys key)
{
    return std::string(rawValue(key));
}

// NotificationKeys.post(object:userInfo:).
void post(NotificationKeys key, std::shared_ptr<void> object = nullptr, NotificationCenter::UserInfo userInfo = {});

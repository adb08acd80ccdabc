#pragma once
// The app's notification names. Each case's raw value is the notification name on the default
// centre (DefaultNotificationCenter()); fromRaw<NotificationKeys>(text) is the exact,
// case-sensitive reverse. Posts are synchronous, on the posting thread, and carry no object or
// user info in the app: receivers read the new state from its owner.
//
//     post(NotificationKeys::cardSecurity);
//     addObserver(NotificationKeys::addCard, sharedOf(this), &BaseTabBarController::addCardSuccess);
//     rx::notification(toNotificationName(NotificationKeys::userInfo))
//         .subscribe(bindWeak(this, &ProfileViewController::updateViews)).disposed(bag_);
//
// Five names carry traffic (login, userInfo, idfa, addCard, cardSecurity); the others are
// declared only.
#include "app/tools/Globals.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RawEnum.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

enum class NotificationKeys {
    login,
    userInfo,
    idfa,
    location,
    watchList,
    livingSubscirbe,
    quotationSetting,
    reachability,
    analyzeSubscirbe,
    launchDisappear,
    introduceClose,
    updatePendingList,
    signIn,
    taskListRefresh,
    openAccount,
    addCard,
    cardSecurity,
};

template <>
struct RawValues<NotificationKeys> {
    using K = NotificationKeys;
    static constexpr std::pair<K, std::string_view> table[] = {
        {K::login, "loginStateChangedNotification"},
        {K::userInfo, "userInfoChangedNotification"},
        {K::idfa, "idfaChangedNotification"},
        {K::location, "locationChangedNotification"},
        {K::watchList, "watchListChangedNotification"},
        {K::livingSubscirbe, "livingSubscribeStateChangedNotification"},
        {K::quotationSetting, "quotationSettingChangedNotification"},
        {K::reachability, "reachabilityChangedNotification"},
        {K::analyzeSubscirbe, "analyzeSubscribeStateChangedNotification"},
        {K::launchDisappear, "launchAdDisappearNotification"},
        {K::introduceClose, "introducerCloseNotification"},
        {K::updatePendingList, "updatePendingListNotification"},
        {K::signIn, "signInNotification"},
        {K::taskListRefresh, "taskListRefreshNotification"},
        {K::openAccount, "openAccountNotification"},
        {K::addCard, "addCardNotification"},
        {K::cardSecurity, "cardSecurityChangedNotification"},
    };
};

// NotificationKeys.toNotificationName(): the platform's name of the notification.
inline std::string toNotificationName(NotificationKeys key)
{
    return std::string(rawValue(key));
}

// NSNotification.Name.post(object:userInfo:): posts the name with the object and user info as
// given (none stays none).
void post(const std::string& name, std::shared_ptr<void> object = nullptr, NotificationCenter::UserInfo userInfo = {});

// NotificationKeys.post(object:userInfo:).
inline void post(NotificationKeys key, std::shared_ptr<void> object = nullptr,
                 NotificationCenter::UserInfo userInfo = {})
{
    post(toNotificationName(key), std::move(object), std::move(userInfo));
}

// NSNotification.Name.addObserver(_:selector:object:): calls `selector` (a member taking the
// notification, or nothing) on the observer for each post of the name (only of `object`, when
// one is given) while the observer lives. The centre holds the observer weakly.
template <class T, class Selector>
    requires std::is_member_function_pointer_v<Selector>
void addObserver(const std::string& name, const std::shared_ptr<T>& observer, Selector selector,
                 std::shared_ptr<void> object = nullptr)
{
    std::function<void(T&, const Notification&)> call;
    if constexpr (std::is_invocable_v<Selector, T&, const Notification&>) {
        call = selector;
    } else {
        call = [selector](T& target, const Notification&) { (target.*selector)(); };
    }
    DefaultNotificationCenter().addObserver<T>(observer, std::move(call), name, std::move(object));
}

// NotificationKeys.addObserver(_:selector:object:).
template <class T, class Selector>
    requires std::is_member_function_pointer_v<Selector>
void addObserver(NotificationKeys key, const std::shared_ptr<T>& observer, Selector selector,
                 std::shared_ptr<void> object = nullptr)
{
    addObserver(toNotificationName(key), observer, selector, std::move(object));
}

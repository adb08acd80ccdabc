#include "app/tools/NotificationKeys.hpp"

void post(NotificationKeys key, std::shared_ptr<void> object, NotificationCenter::UserInfo userInfo)
{
    NotificationCenter::defaultCenter().post(toNotificationName(key), std::move(object), std::move(userInfo));
}

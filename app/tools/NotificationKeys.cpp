/*
 * Passes a notification to the default centre, moving its object and user info along.
 */
#include "app/tools/NotificationKeys.hpp"

void post(const std::string& name, std::shared_ptr<void> object, NotificationCenter::UserInfo userInfo)
{
    DefaultNotificationCenter().post(name, std::move(object), std::move(userInfo));
}

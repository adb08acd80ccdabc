#pragma once
// The app-wide globals: the default notification centre, the standard user defaults and the
// console logger LOG (every level from trace up). Each is created once, at first use.
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/UserDefaults.hpp"

inline NotificationCenter& DefaultNotificationCenter()
{
    return NotificationCenter::defaultCenter();
}

inline UserDefaults& StandardUserDefaults()
{
    return UserDefaults::standard();
}

inline ConsoleLogger& LOG()
{
    return ConsoleLogger::shared();
}

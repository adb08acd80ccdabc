/*
 * Measures from the last granted reload; a refusal never extends the wait.
 */
#include "app/common/ReloadThrottle.hpp"

bool ReloadThrottle::allows()
{
    const Date now = Date::now();
    if (last_ && now.timeIntervalSince(*last_) < interval) {
        return false;
    }
    last_ = now;
    return true;
}

#pragma once
// Lets a screen reload what it shows each time it appears, at most once every few seconds of
// the app's clock (Clock::current(), virtual in tests): a tab that is shown again and again
// within that time asks the server once.
//
//     if (reloads_.allows()) {
//         request();
//     }
#include "platform/foundation/Date.hpp"

#include <optional>

class ReloadThrottle {
public:
    static constexpr TimeInterval interval = 5;

    // True the first time, and whenever `interval` seconds have passed since the last time it
    // answered true (which it then remembers).
    bool allows();

private:
    std::optional<Date> last_;
};

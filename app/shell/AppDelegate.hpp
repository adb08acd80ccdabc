#pragma once
// The application delegate. (So far only the identifiers the request headers read; the app
// shell step adds launch, activation, links and push.)
#include "platform/foundation/Object.hpp"

#include <memory>
#include <mutex>
#include <string>

class AppDelegate : public NSObject {
public:
    // The application's delegate, when it is the app's AppDelegate; nullptr otherwise.
    static std::shared_ptr<AppDelegate> current();
    // Installs the application's delegate (the application object will do this at launch).
    static void setCurrent(std::shared_ptr<AppDelegate> delegate);

    // The advertising identifier; every assignment posts NotificationKeys::idfa. It is set from
    // the tracking callback, off the main thread.
    std::string idfa() const;
    void setIdfa(std::string idfa);

    std::string idfv;        // the vendor identifier, set on each activation
    std::string appsflyerId; // the attribution identifier: never assigned

private:
    mutable std::mutex mutex_;
    std::string idfa_;
};

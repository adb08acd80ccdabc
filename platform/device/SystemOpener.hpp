#pragma once
// The system's opener of addresses (other apps, the store, the telephone, the browser): the
// application's canOpenURL and open(url). Nothing outside the process exists here: it keeps
// what it was asked to open, for tests to read.
#include "platform/foundation/URL.hpp"

#include <string>
#include <vector>

class SystemOpener {
public:
    static SystemOpener& shared();

    // Whether some handler takes the address: any absolute URL, unless the scheme was refused.
    bool canOpenURL(const URL& url) const;
    // Hands the address over; the outcome is not reported.
    void open(const URL& url);

    // Every address opened since the last reset, oldest first.
    std::vector<std::string> openedURLs() const;
    // Test hook: no handler takes this scheme (forgotten by resetProcessState()).
    void refuseSchemeForTesting(const std::string& scheme);

private:
    SystemOpener() = default;
};

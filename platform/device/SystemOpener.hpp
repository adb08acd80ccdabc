#pragma once
// The system's opener of addresses (other apps, the store, the telephone, the browser): the
// application's canOpenURL and open(url). It keeps what it was asked to open, for tests to read.
// In tests nothing outside the process exists: every scheme is taken (but those refused for the
// test). The running app asks the desktop (askTheDesktop): a scheme is taken when an application
// of the desktop opens it (GIO's default handler for the scheme), and an address opened is handed
// to that application, so that a telephone or mail link nothing here opens is told as such.
#include "platform/foundation/URL.hpp"

#include <string>
#include <vector>

class SystemOpener {
public:
    static SystemOpener& shared();

    // From now on, for the whole process, the desktop says which schemes are taken and opens the
    // addresses handed over (the running app's launcher calls it once).
    static void askTheDesktop();

    // Whether some handler takes the address: any absolute URL whose scheme was not refused and,
    // once the desktop is asked, whose scheme an application of the desktop opens.
    bool canOpenURL(const URL& url) const;
    // Hands the address over (to the desktop's application, once it is asked); the outcome is not
    // reported.
    void open(const URL& url);

    // Every address opened since the last reset, oldest first.
    std::vector<std::string> openedURLs() const;
    // Test hook: no handler takes this scheme (forgotten by resetProcessState()).
    void refuseSchemeForTesting(const std::string& scheme);

private:
    SystemOpener() = default;
};

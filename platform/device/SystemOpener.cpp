/*
 * Decides whether an address can be opened and records the addresses that are. Refused schemes and
 * the record sit in a mutex-guarded state; a separate atomic flag brings in the desktop, which
 * then has a say as well. The mutex is released before the desktop is called.
 */
#include "platform/device/SystemOpener.hpp"

#include "platform/device/internal/DesktopHandlers.hpp"
#include "platform/device/internal/StandInState.hpp"

#include <algorithm>
#include <atomic>

namespace {

struct SystemOpenerFields {
    std::vector<std::string> opened;
    std::vector<std::string> refusedSchemes;
};

using SystemOpenerState = StandInState<SystemOpenerFields>;

SystemOpenerState& systemOpenerState()
{
    return SystemOpenerState::shared();
}

// Whether the desktop is asked (SystemOpener::askTheDesktop), for the process's life.
std::atomic<bool> desktopAsked{false};

} // namespace

SystemOpener& SystemOpener::shared()
{
    static SystemOpener instance;
    return instance;
}

bool SystemOpener::canOpenURL(const URL& url) const
{
    // This must come first: the scheme is dereferenced below, and a relative URL has none.
    if (!url.isAbsolute()) {
        return false;
    }
    {
        auto& s = systemOpenerState();
        std::lock_guard lock(s.mutex);
        if (std::find(s.refusedSchemes.begin(), s.refusedSchemes.end(), *url.scheme()) != s.refusedSchemes.end()) {
            return false;
        }
    }
    return !desktopAsked || desktop_handlers::opens(*url.scheme());
}

// Does not consult canOpenURL(): an address with a refused scheme is still recorded and, once the
// desktop is asked, handed over.
void SystemOpener::open(const URL& url)
{
    {
        auto& s = systemOpenerState();
        std::lock_guard lock(s.mutex);
        s.opened.push_back(url.absoluteString());
    }
    if (desktopAsked) {
        desktop_handlers::open(url.absoluteString());
    }
}

void SystemOpener::askTheDesktop()
{
    desktopAsked = true;
}

std::vector<std::string> SystemOpener::openedURLs() const
{
    auto& s = systemOpenerState();
    std::lock_guard lock(s.mutex);
    return s.opened;
}

void SystemOpener::refuseSchemeForTesting(const std::string& scheme)
{
    auto& s = systemOpenerState();
    std::lock_guard lock(s.mutex);
    // Matched by exact comparison; adding a scheme twice has the same effect as adding it once.
    s.refusedSchemes.push_back(scheme);
}

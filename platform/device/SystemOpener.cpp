#include "platform/device/SystemOpener.hpp"

#include "platform/device/internal/StandInState.hpp"

#include <algorithm>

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

} // namespace

SystemOpener& SystemOpener::shared()
{
    static SystemOpener instance;
    return instance;
}

bool SystemOpener::canOpenURL(const URL& url) const
{
    if (!url.isAbsolute()) {
        return false;
    }
    auto& s = systemOpenerState();
    std::lock_guard lock(s.mutex);
    return std::find(s.refusedSchemes.begin(), s.refusedSchemes.end(), *url.scheme()) == s.refusedSchemes.end();
}

void SystemOpener::open(const URL& url)
{
    auto& s = systemOpenerState();
    std::lock_guard lock(s.mutex);
    s.opened.push_back(url.absoluteString());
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
    s.refusedSchemes.push_back(scheme);
}

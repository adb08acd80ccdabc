/*
 * Holds the process's one screen host; a later install replaces it, and a host without `run`
 * counts as none.
 */
#include "platform/ui/core/ScreenHost.hpp"

#include <optional>

namespace {

std::optional<ScreenHost>& installed()
{
    static std::optional<ScreenHost> host;
    return host;
}

} // namespace

void installScreenHost(ScreenHost host)
{
    installed() = std::move(host);
}

const ScreenHost* screenHost()
{
    auto& host = installed();
    return host && host->run ? &*host : nullptr;
}

#include "app/shell/router/Router.hpp"

#include "app/extensions/CommonLog.hpp"
#include "platform/foundation/ProcessState.hpp"

namespace {

// The last routed address; none until the first call (and again after a process-state reset).
ProcessGlobal<std::string>& lastUrl()
{
    static ProcessGlobal<std::string> global([] { return std::shared_ptr<std::string>(); });
    return global;
}

} // namespace

void Router::router(const std::string& url)
{
    Common::LOG(LogLevel::info, "Router", url);
    lastUrl().set(std::make_shared<std::string>(url));
}

std::optional<std::string> Router::lastRoutedUrlForTesting()
{
    auto url = lastUrl().shared();
    return url ? std::optional<std::string>(*url) : std::nullopt;
}

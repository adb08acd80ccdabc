#include "platform/device/AttributionClient.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <mutex>

namespace {

struct State {
    std::mutex mutex;
    std::vector<std::string> identifiers;
};

State& state()
{
    static State* instance = [] {
        auto* s = new State;
        onResetProcessState([s] {
            std::lock_guard lock(s->mutex);
            s->identifiers.clear();
        });
        return s;
    }();
    return *instance;
}

} // namespace

AttributionClient& AttributionClient::shared()
{
    static AttributionClient instance;
    return instance;
}

void AttributionClient::setCustomerUserID(const std::string& identifier)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.identifiers.push_back(identifier);
}

std::string AttributionClient::customerUserID() const
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.identifiers.empty() ? "" : s.identifiers.back();
}

std::vector<std::string> AttributionClient::customerUserIDHistory() const
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.identifiers;
}

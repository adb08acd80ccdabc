#include "platform/device/ASIdentifierManager.hpp"

#include "platform/device/ATTrackingManager.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <mutex>
#include <optional>

namespace {

struct State {
    std::mutex mutex;
    std::optional<UUID> identifier;
};

State& state()
{
    static State* instance = [] {
        auto* s = new State;
        onResetProcessState([s] {
            std::lock_guard lock(s->mutex);
            s->identifier.reset();
        });
        return s;
    }();
    return *instance;
}

} // namespace

ASIdentifierManager& ASIdentifierManager::shared()
{
    static ASIdentifierManager instance;
    return instance;
}

UUID ASIdentifierManager::advertisingIdentifier() const
{
    if (ATTrackingManager::trackingAuthorizationStatus() != ATTrackingManagerAuthorizationStatus::authorized) {
        return UUID(UUID::Bytes{});
    }
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.identifier) {
        s.identifier.emplace();
    }
    return *s.identifier;
}

void ASIdentifierManager::setAdvertisingIdentifierForTesting(const UUID& identifier)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.identifier = identifier;
}

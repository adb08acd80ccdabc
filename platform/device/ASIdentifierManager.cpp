/*
 * Answers with a zero identifier until tracking is authorised, then with one stored in shared
 * state under its mutex. Permission is read on each call, so withdrawing it hides the identifier
 * without erasing it.
 */
#include "platform/device/ASIdentifierManager.hpp"

#include "platform/device/ATTrackingManager.hpp"
#include "platform/device/internal/StandInState.hpp"

#include <optional>

namespace {

struct ASIdentifierManagerFields {
    std::optional<UUID> identifier;
};

using ASIdentifierManagerState = StandInState<ASIdentifierManagerFields>;

ASIdentifierManagerState& asIdentifierManagerState()
{
    return ASIdentifierManagerState::shared();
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
    auto& s = asIdentifierManagerState();
    std::lock_guard lock(s.mutex);
    // Made on the first authorised read and kept, so later reads agree; one set by a test
    // beforehand is used instead.
    if (!s.identifier) {
        s.identifier.emplace();
    }
    return *s.identifier;
}

void ASIdentifierManager::setAdvertisingIdentifierForTesting(const UUID& identifier)
{
    auto& s = asIdentifierManagerState();
    std::lock_guard lock(s.mutex);
    s.identifier = identifier;
}

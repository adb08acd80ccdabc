#pragma once
// The advertising identifier. As on the platform, it reads as all zeros
// ("00000000-0000-0000-0000-000000000000") unless tracking is authorised
// (ATTrackingManager); the device's own identifier is a random one made at first use, or the
// one a test sets. Both are forgotten by resetProcessState().
#include "platform/foundation/UUID.hpp"

class ASIdentifierManager {
public:
    static ASIdentifierManager& shared();

    UUID advertisingIdentifier() const;

    // Test hook: the device's identifier (shown once tracking is authorised).
    static void setAdvertisingIdentifierForTesting(const UUID& identifier);

private:
    ASIdentifierManager() = default;
};

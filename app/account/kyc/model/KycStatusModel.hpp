#pragma once
// The user's identity-verification status as the server reports it.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct KycStatusModel {
    std::string rejectReason;
    std::string status;
};
VORLIX_MAPPABLE(KycStatusModel, rejectReason, status)

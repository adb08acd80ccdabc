#pragma once
// The invitation statistics of the signed-in user: code, link, counts and the total reward.
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct InviterModel {
    bool bind = false;
    std::string inviteAddress; // the invitation link
    std::string inviteCode;
    std::int64_t inviteCount = 0;
    std::int64_t inviteSuccess = 0;
    bool kyc = false;
    std::string totalProfit; // decimal amount
};
VORLIX_MAPPABLE(InviterModel, bind, inviteAddress, inviteCode, inviteCount, inviteSuccess, kyc, totalProfit)

#pragma once
// The terms of a free-card activity: the amount to recharge (decimal text), its currency and
// the time allowed, in seconds.
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct CardFreeActivityInfoModel {
    std::int64_t cardId = 0;
    std::string currency;
    std::string requiredAmount;
    std::int64_t timeLimit = 0;
};
VORLIX_MAPPABLE(CardFreeActivityInfoModel, cardId, currency, requiredAmount, timeLimit)

#pragma once
// One free-card participation of the user (a row of the records answer, or the detail's "on").
// `createTime` is milliseconds since 1970 as decimal text, `timeLimit` the seconds allowed from
// then; amounts are decimal text. Ids, card number and update time are carried as sent.
// After mapping `u_status` is the status of `status` (exact, case-sensitive), `notapply` for
// any other text.
#include "app/card/model/CardFreeActivityStatus.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct CardFreeActivityOngoingModel {
    std::int64_t cardId = 0;
    std::string cardNumber;
    std::string createTime;
    std::int64_t id = 0;
    std::string rechargedAmount;
    std::string requiredAmount;
    std::string status;
    std::int64_t timeLimit = 0;
    std::string updateTime;
    std::int64_t userId = 0;
    CardFreeActivityStatus u_status = CardFreeActivityStatus::notapply;

    void didFinishMapping()
    {
        u_status = fromRaw<CardFreeActivityStatus>(status).value_or(CardFreeActivityStatus::notapply);
    }
};
VORLIX_MAPPABLE(CardFreeActivityOngoingModel, cardId, cardNumber, createTime, id, rechargedAmount, requiredAmount,
                status, timeLimit, updateTime, userId)

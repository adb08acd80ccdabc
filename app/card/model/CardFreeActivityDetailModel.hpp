#pragma once
// The free-card activity of one category as the detail request answers it: the card product
// offered, the terms, and the user's latest participation (`on`, absent when the user has not
// joined). The user's state is `on`'s `u_status`, `notapply` without one.
#include "app/card/model/CardFreeActivityInfoModel.hpp"
#include "app/card/model/CardFreeActivityOngoingModel.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <optional>

struct CardFreeActivityDetailModel {
    std::optional<CardTypeModel> card;
    std::optional<CardFreeActivityInfoModel> activityInfo;
    std::optional<CardFreeActivityOngoingModel> on;

    CardFreeActivityStatus userStatus() const { return on ? on->u_status : CardFreeActivityStatus::notapply; }
};
VORLIX_MAPPABLE(CardFreeActivityDetailModel, card, activityInfo, on)

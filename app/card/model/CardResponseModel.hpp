#pragma once
// The answer of a money-moving call (deposit, withdraw, exchange, transfer, USDT withdraw).
#include "app/card/model/CommonStatus.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct CardResponseModel {
    std::string amount; // as sent, not re-scaled
    std::string currency;
    std::string status;
    CommonStatus u_status = CommonStatus::success;

    void didFinishMapping() { u_status = commonStatusFrom(status); }
};
VORLIX_MAPPABLE(CardResponseModel, amount, currency, status)

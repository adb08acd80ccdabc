#pragma once
// One money movement: a bill of a card or a record of a wallet asset. After mapping, `amount`
// (signed) is re-scaled to `decimalPlaces` digits; `amountRemain` stays as sent. `time` is
// milliseconds since 1970 as text.
#include "app/card/model/CommonStatus.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct WalletFundFlowModel {
    std::string amount;
    std::string amountRemain;
    std::int64_t assetId = 0;
    std::string currency;
    std::int64_t decimalPlaces = 0;
    std::string icon;
    std::string status;
    std::string symbol;
    std::string time;
    std::string title;
    std::int64_t userId = 0;
    CommonStatus u_status = CommonStatus::success; // any text but the raw values counts as success

    void didFinishMapping();
};
VORLIX_MAPPABLE(WalletFundFlowModel, amount, amountRemain, assetId, currency, decimalPlaces, icon, status, symbol, time,
                title, userId)

#pragma once
// One exchange between two wallet assets, as the exchange records list it. createTime is
// milliseconds since 1970 as decimal digits; the amounts are decimal texts shown as sent.
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct ExchangeRecordsModel {
    std::string createTime;
    std::string fromAmount;
    std::int64_t fromAssetId = 0;
    std::string fromCurrency;
    std::int64_t id = 0;
    std::string toAmount;
    std::int64_t toAssetId = 0;
    std::string toCurrency;
    std::string updateTime;
    std::int64_t userId = 0;
};
VORLIX_MAPPABLE(ExchangeRecordsModel, createTime, fromAmount, fromAssetId, fromCurrency, id, toAmount, toAssetId,
                toCurrency, updateTime, userId)

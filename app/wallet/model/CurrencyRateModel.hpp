#pragma once
// The rate of one currency pair: `value` units of currencyTo for one unit of currencyFrom,
// kept with every digit as sent.
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct CurrencyRateModel {
    std::string createTime;
    std::string currencyFrom;
    std::string currencyTo;
    std::string feeRate;
    std::int64_t id = 0;
    std::string updateTime;
    std::string value;
};
VORLIX_MAPPABLE(CurrencyRateModel, createTime, currencyFrom, currencyTo, feeRate, id, updateTime, value)

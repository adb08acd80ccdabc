#pragma once
// A month's income and spending of one wallet asset, as the server sends them (decimal texts,
// shown as sent).
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct IncomeAndSpendModel {
    std::string amountIncome;
    std::string amountSpend;
    std::int64_t assetId = 0;
    std::string currency;
    std::string icon;
    std::string symbol;
    std::int64_t userId = 0;

    // "Income: " symbol amountIncome, two spaces, "Spend: " symbol amountSpend; an empty field
    // leaves its place empty.
    std::string incomeAndSpendString() const;
};
VORLIX_MAPPABLE(IncomeAndSpendModel, amountIncome, amountSpend, assetId, currency, icon, symbol, userId)

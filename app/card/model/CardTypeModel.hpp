#pragma once
// A card product the user may apply for (the card-product list, the free-card activity's card).
// `type` "PHYSICAL" marks a card that is delivered to an address.
#include "app/card/model/CardStyleInfo.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <optional>
#include <string>

struct CardTypeModel {
    std::string createTime;
    std::string currency;
    std::string currencyIcon;
    std::int64_t currencyId = 0;
    std::string currencySymbol;
    std::string dailyAtmLimit;
    std::string dailyConsumptionLimit;
    std::int64_t decimalPlaces = 0;
    bool enableActivity = false;
    std::string feature;
    std::string feeIssuing;
    std::string feeKyc;
    std::string feeMonth;
    std::int64_t id = 0;
    std::int64_t level = 0;
    std::string name;
    std::string network;
    std::string rechargeFeeRate;
    std::string status;
    std::string styleConfig; // the style as JSON text
    std::string type;
    std::string updateTime;
    std::optional<CardStyleInfo> u_styleConfig; // parsed from styleConfig; none unless it holds an object

    void didFinishMapping() { u_styleConfig = fromJSONText<CardStyleInfo>(styleConfig); }
};
VORLIX_MAPPABLE(CardTypeModel, createTime, currency, currencyIcon, currencyId, currencySymbol, dailyAtmLimit,
                dailyConsumptionLimit, decimalPlaces, enableActivity, feature, feeIssuing, feeKyc, feeMonth, id,
                level, name, network, rechargeFeeRate, status, styleConfig, type, updateTime)

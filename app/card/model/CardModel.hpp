#pragma once
// One card of the signed-in user, as the card list and other answers carry it. After mapping,
// the hook derives the u_ fields and re-scales `balance` to `decimalPlaces` digits.
#include "app/card/model/CardStatus.hpp"
#include "app/card/model/CardStyleInfo.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <optional>
#include <string>

struct CardModel {
    std::string balance;
    std::int64_t cardAssetId = 0;
    std::string cardHolder;
    std::int64_t cardId = 0;
    std::string cardNumber;
    std::string currency;
    std::string currencyIcon;
    std::string currencySymbol;
    std::string dailyAtmLimit;
    std::string dailyConsumptionLimit;
    std::int64_t decimalPlaces = 0;
    std::string expireMonth;
    std::string expireYear;
    std::string feature;
    std::string feeMonth;
    std::string last4;
    std::int64_t level = 0;
    std::string name;
    std::string network;
    std::string rechargeFeeRate;
    std::string status;
    std::string styleConfig; // the style as JSON text
    std::string type;
    std::int64_t userId = 0;
    CardStatus u_status = CardStatus::active;   // any text but the raw values counts as active
    std::string u_cardNumber;                   // cardNumber in groups of four
    std::string u_expiredDate;                  // expireYear "-" expireMonth, as sent
    std::optional<CardStyleInfo> u_styleConfig; // parsed from styleConfig; none unless it holds an object

    void didFinishMapping();

    bool operator==(const CardModel&) const = default;
};
VORLIX_MAPPABLE(CardModel, balance, cardAssetId, cardHolder, cardId, cardNumber, currency, currencyIcon, currencySymbol,
                dailyAtmLimit, dailyConsumptionLimit, decimalPlaces, expireMonth, expireYear, feature, feeMonth, last4,
                level, name, network, rechargeFeeRate, status, styleConfig, type, userId)

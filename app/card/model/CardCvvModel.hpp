#pragma once
// A card's data as the card-data request answers them, or as the card-data address of the
// issuing channel "UTGL" hands them out: balance, CVV, holder, full number, channel, decimal
// places, expiry and the address to fetch the data from. It lives only in the sheet that shows
// it: nothing keeps it.
//
// The CVV and the expiry come under either of two keys ("cardCvv" or "securityCode",
// "expireMonth" or "expiryMonth", "expireYear" or "expiryYear"); when an object holds both, the
// field's own name wins. After mapping, `balance` is rounded to `decimalPlaces` digits (half away
// from zero, no trailing zeros): "100.00" at 2 places is "100", "" is "0", "12.5" at 0 is "13".
#include "app/base/model/BaseCellModels.hpp"
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct CardCvvModel {
    std::string balance;
    std::string cardCvv;
    std::string cardHolder;
    std::string cardNumber;
    std::string channel;
    std::int64_t decimalPlaces = 0;
    std::string expireMonth;
    std::string expireYear;
    std::string url;

    void didFinishMapping();

    // The rows of the card-data sheet, always four, titled in the language of the moment: holder,
    // number, expiry (year "-" month) and CVV, each value exactly as received.
    std::vector<BaseCellModel> convertToCvvDatas() const;

    bool operator==(const CardCvvModel&) const = default;
};
VORLIX_MAPPABLE(CardCvvModel, balance, cardCvv, cardHolder, cardNumber, channel, decimalPlaces, expireMonth, expireYear,
                url)
VORLIX_MAPPING_ALIASES(CardCvvModel, (cardCvv, "securityCode"), (expireMonth, "expiryMonth"), (expireYear, "expiryYear"))

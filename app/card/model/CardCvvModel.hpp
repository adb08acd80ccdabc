#pragma once
// The card data (number, CVV, expiry) as read from the card-data address. (Only the fields the
// request layer reads so far; the card-data step adds the rest and the alias keys.)
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct CardCvvModel {
    std::string cardNumber;
    std::string cardCvv;
    std::string expireMonth;
    std::string expireYear;
};
VORLIX_MAPPABLE(CardCvvModel, cardNumber, cardCvv, expireMonth, expireYear)

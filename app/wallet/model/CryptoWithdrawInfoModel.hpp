#pragma once
// One USDT withdraw network as the server lists it (GET "/crypto/usdt/withdrawInfo", one record
// per network): the smallest amount that may leave over it, its display name, and its fee rate
// (the fee is the amount times `rate`). Both amounts are decimal text kept as sent, never
// numbers; missing keys leave empty text, and a JSON number is read as its exact text.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct CryptoWithdrawInfoModel {
    std::string minWithdrawAmount;
    std::string network;
    std::string rate;
};
VORLIX_MAPPABLE(CryptoWithdrawInfoModel, minWithdrawAmount, network, rate)

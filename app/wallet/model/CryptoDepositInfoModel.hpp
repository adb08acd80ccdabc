#pragma once
// One USDT deposit network as the server lists it (GET "/crypto/usdt/depositInfo", one record
// per network): the user's deposit address on that network and the network's display name,
// both shown unchanged. Missing keys leave empty text; a JSON number is read as its exact text.
#include "platform/foundation/JsonMapping.hpp"

#include <string>

struct CryptoDepositInfoModel {
    std::string address;
    std::string network;
};
VORLIX_MAPPABLE(CryptoDepositInfoModel, address, network)

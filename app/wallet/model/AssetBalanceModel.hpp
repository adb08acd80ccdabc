#pragma once
// One asset of the user's wallet. After mapping, `balance` is re-scaled to `decimalPlaces`
// digits, so an asset mapped without a balance carries "0".
#include "platform/foundation/JsonMapping.hpp"

#include <cstdint>
#include <string>

struct AssetBalanceModel {
    std::int64_t assetId = 0;
    std::string balance = "0.00";
    std::string currency;
    std::int64_t decimalPlaces = 0;
    bool defaultAsset = false;
    std::string icon;
    std::string symbol;
    std::string type; // "CRYPTO_CURRENCY" for a crypto asset
    std::int64_t userId = 0;

    // Exactly "CRYPTO_CURRENCY" (case-sensitive, no blanks).
    bool isCrypto() const { return type == "CRYPTO_CURRENCY"; }
    void didFinishMapping();
};
VORLIX_MAPPABLE(AssetBalanceModel, assetId, balance, currency, decimalPlaces, defaultAsset, icon, symbol, type, userId)

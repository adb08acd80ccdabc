#pragma once
// The sandbox's wallet: one row per account and currency (table assets: the asset record's
// fields as columns, the balance as exact decimal text), the asset list, some of the assets by
// their ids (GET "/asset/balances", "assetIds" comma-separated), the default asset,
// and the currency rates (a server-wide list no request changes, kept in memory in the shared
// state and seeded per run; GET "/currency/rate" is the exchange's, SandboxExchange.hpp).
#include "devserver/service/BehaviourTable.hpp"

#include <optional>
#include <string>

namespace devserver {

struct SandboxState;

// The wallet an account opens with when it signs up: USDT, its default asset, and USD, both at
// zero, so that money can come in (a USDT deposit) and be exchanged. Within the caller's
// transaction.
void openWallet(SandboxState& state, const std::string& email);

class SandboxWallet {
public:
    SandboxWallet(SandboxState& state, BehaviourTable& table);

    // The account's assets become those of the JSON array (balances recorded as money from
    // outside, those replaced as money gone out); false, and nothing changed, when the text is
    // not an array of asset records with decimal balances and one asset per currency.
    bool setAssets(const std::string& email, const std::string& assetsJson);
    // False when the text is not a JSON array of objects.
    bool setCurrencyRates(const std::string& ratesJson);
    // The account's assets as the asset list sends them (a JSON array).
    std::string assets(const std::string& email);
    // The balance of the account's asset in that currency, as stored.
    std::optional<std::string> assetBalanceText(const std::string& email, const std::string& currency);

private:
    Answer assetBalances(const ReceivedRequest& request, const std::string& email);
    Answer setDefaultAsset(const ReceivedRequest& request, const std::string& email);

    SandboxState& state_;
};

} // namespace devserver

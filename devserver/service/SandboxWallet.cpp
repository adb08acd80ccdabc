/*
 * Keeps the assets of accounts and serves them in full, by chosen ids or as a single balance,
 * along with the choice of the default asset and the currency rates. One column table maps JSON
 * keys to database columns and is shared by the calls that replace assets and those that read
 * them, so both sides keep the same record shape. Assets live in the store under the account's id,
 * while the rates are one text in the shared state, sent as it stands. Picture addresses are added
 * to a list after it is read and just before it is sent, so they do not reach the store.
 */
#include "devserver/service/SandboxWallet.hpp"

#include "devserver/store/BalanceRows.hpp"
#include "devserver/store/Money.hpp"
#include "devserver/service/SandboxState.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Statement.hpp"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <set>
#include <sstream>

namespace devserver {

using namespace sandbox;

namespace {

using Kind = RecordColumn::Kind;

// The asset record, key by key, as the asset list sends it.
const RecordColumns& assetColumns()
{
    // Built once, on the first call. A key added here needs its column in the assets table, since
    // records are both written and read through this list.
    static const RecordColumns columns = {
        {"assetId", "asset_id", Kind::integer},
        {"balance", "balance", Kind::text},
        {"currency", "currency", Kind::text},
        {"decimalPlaces", "decimal_places", Kind::integer},
        {"defaultAsset", "default_asset", Kind::flag},
        {"icon", "icon", Kind::text},
        {"symbol", "symbol", Kind::text},
        {"type", "type", Kind::text},
        {"userId", "user_id", Kind::integer},
    };
    return columns;
}


} // namespace

SandboxWallet::SandboxWallet(SandboxState& state, BehaviourTable& table) : state_(state)
{
    // The handlers capture this, so the wallet must live as long as the table may call them.
    table.add("GET", "/asset/list", {[this](const ReceivedRequest&, const std::string& email) {
                  return Answer::envelope(kSuccess, "", assets(email));
              }});
    table.add("PUT", "/asset/setDefaultAsset", {[this](const ReceivedRequest& request, const std::string& email) {
                  return setDefaultAsset(request, email);
              }});
    table.add("GET", "/asset/balances", {[this](const ReceivedRequest& request, const std::string& email) {
                  return assetBalances(request, email);
              }});
    table.add("GET", "/currency/allRates",
              {[this](const ReceivedRequest&, const std::string&) { return Answer::envelope(kSuccess, "", state_.currencyRates); }});
}

bool SandboxWallet::setAssets(const std::string& email, const std::string& assetsJson)
{
    const auto assets = objectArray(assetsJson);
    Store::Transaction transaction(state_.store); // the account too, or nothing
    // The order matters: text that does not parse stops the chain before accountId could make an
    // account, and the commit is reached only when the rows were replaced.
    return assets && replaceBalanceRows(state_.store, BalanceRef::Holder::asset, state_.accountId(email), *assets, assetColumns()) &&
           transaction.commit();
}

void openWallet(SandboxState& state, const std::string& email)
{
    // Parsed once and reused for later accounts. The adjoining raw strings join into one literal,
    // so an edit must leave the joined text valid JSON.
    static const auto opening = nlohmann::json::parse(
        R"([{"assetId":1,"balance":"0","currency":"USDT","decimalPlaces":6,"defaultAsset":true,)"
        R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"},)"
        R"({"assetId":2,"balance":"0","currency":"USD","decimalPlaces":2,"defaultAsset":false,)"
        R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"}])");
    replaceBalanceRows(state.store, BalanceRef::Holder::asset, state.accountId(email), opening, assetColumns());
}

bool SandboxWallet::setCurrencyRates(const std::string& ratesJson)
{
    // Parsed before the state is touched, so that bad text leaves the earlier rates in force.
    auto rates = objectArray(ratesJson);
    if (!rates) {
        return false;
    }
    state_.currencyRates = dumped(*rates);
    return true;
}

std::string SandboxWallet::assets(const std::string& email)
{
    auto list = accountRecords(state_.store, "assets", state_.accountId(email), assetColumns());
    state_.addPictureAddresses(list);
    return dumped(list);
}

std::optional<std::string> SandboxWallet::assetBalanceText(const std::string& email, const std::string& currency)
{
    // The currency picks out one row because an account has one asset per currency. No such asset
    // gives nullopt, which differs from an asset whose balance is "0".
    Statement row(state_.store.handle(), "SELECT balance FROM assets WHERE account = ? AND currency = ?",
                  {state_.accountId(email), currency});
    if (row.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return row.text(0);
}

// The account's assets whose "assetId" is one of the comma-separated "assetIds", as the asset
// list sends them and in its order; an id of no asset of the account is left out.
Answer SandboxWallet::assetBalances(const ReceivedRequest& request, const std::string& email)
{
    // A set, so an id asked for twice is sent once. Ids are kept exactly as written: in "1, 2" the
    // second is " 2" and matches no asset. Without "assetIds" the set stays empty and so does the
    // answer.
    std::set<std::string> wanted;
    std::istringstream ids(request.queryValue("assetIds").value_or(""));
    for (std::string id; std::getline(ids, id, ',');) {
        wanted.insert(id);
    }
    const auto list = accountRecords(state_.store, "assets", state_.accountId(email), assetColumns());
    auto kept = nlohmann::json::array();
    for (const auto& asset : list) {
        const auto id = asset.value("assetId", nlohmann::json());
        // dump() writes the number 2 as 2, which matches the wanted text, but would put quotes
        // around a string, so a string id is taken by its value. Walking the assets rather than
        // the wanted ids keeps the list's order: "2,1" still gives asset 1 first if the list does.
        if (wanted.count(id.is_string() ? id.get<std::string>() : id.dump())) {
            kept.push_back(asset);
        }
    }
    state_.addPictureAddresses(kept);
    return Answer::envelope(kSuccess, "", dumped(kept));
}

// The asset becomes the one default asset of the account.
Answer SandboxWallet::setDefaultAsset(const ReceivedRequest& request, const std::string& email)
{
    const std::string assetId = request.field("assetId").value_or("");
    const std::int64_t account = state_.accountId(email);
    Statement asset(state_.store.handle(), "SELECT row_id FROM assets WHERE account = ? AND CAST(asset_id AS TEXT) = ?",
                    {account, assetId});
    // This check must come before the update, which would clear the flag on all the account's
    // assets if the id matched none of them.
    if (assetId.empty() || asset.step() != SQLITE_ROW) {
        return Answer::envelope(kParamError, "Asset not found");
    }
    // One statement sets the chosen asset to 1 and the others to 0, so there is no state in
    // between with two defaults or none. With assets 1 and 2 and "2" chosen, asset 1 becomes 0 and
    // asset 2 becomes 1.
    Statement(state_.store.handle(), "UPDATE assets SET default_asset = (CAST(asset_id AS TEXT) = ?) WHERE account = ?",
              {assetId, account})
        .run();
    return Answer::envelope(kSuccess);
}

} // namespace devserver

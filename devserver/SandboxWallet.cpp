/*
 * Keeps each account's assets and the common rates as JSON text and answers that text as it
 * stands. The setters accept only an array of objects and replace the whole text; choosing a
 * default asset parses the text, changes it and stores it again.
 */
#include "devserver/Sandbox.hpp"

#include "devserver/SandboxSupport.hpp"

// Wallet assets and currency rates.
namespace devserver {

using namespace sandbox;

bool Sandbox::setAssets(const std::string& email, const std::string& assetsJson)
{
    // Parsed before the lock is taken, so bad text changes nothing and the mutex is held only for
    // the replacement.
    auto assets = objectArray(assetsJson);
    if (!assets) {
        return false;
    }
    std::lock_guard lock(mutex_);
    accountFor(email).assets = dumped(*assets);
    return true;
}

bool Sandbox::setCurrencyRates(const std::string& ratesJson)
{
    auto rates = objectArray(ratesJson);
    if (!rates) {
        return false;
    }
    std::lock_guard lock(mutex_);
    rates_ = dumped(*rates);
    return true;
}

Answer Sandbox::assetList(const ReceivedRequest&, const std::string& email)
{
    return Answer::envelope(kSuccess, "", accountFor(email).assets);
}

// The asset becomes the one default asset of the account.
Answer Sandbox::setDefaultAsset(const ReceivedRequest& request, const std::string& email)
{
    const std::string assetId = request.field("assetId").value_or("");
    Holdings& account = accountFor(email);
    auto assets = nlohmann::json::parse(account.assets);
    bool found = false;
    // The id is searched for before any flag changes, so an unknown id leaves the old default in
    // place. Ids are compared as text: a numeric 7 in the asset matches "7" in the request.
    for (const auto& asset : assets) {
        found = found || fieldText(asset, "assetId") == assetId;
    }
    // An empty id needs its own check, because fieldText gives "" for an asset without an assetId
    // and the two would match.
    if (assetId.empty() || !found) {
        return Answer::envelope(kParamError, "asset not found");
    }
    // Writing the flag on every asset, not just the chosen one, is what clears the previous
    // default.
    for (auto& asset : assets) {
        asset["defaultAsset"] = fieldText(asset, "assetId") == assetId;
    }
    account.assets = dumped(assets);
    return Answer::envelope(kSuccess);
}

Answer Sandbox::currencyAllRates(const ReceivedRequest&, const std::string&)
{
    return Answer::envelope(kSuccess, "", rates_);
}

} // namespace devserver

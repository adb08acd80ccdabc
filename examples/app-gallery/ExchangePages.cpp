/*
 * Seeds a local peer with balances, one rate and a canned record list, then has writeSignedInPages
 * draw two screens from it. The seeding has to come first, because the wallet is fetched before a
 * screen is made. The page lambdas only describe the work: makers and preparations run later, once
 * for each language.
 */
#include "examples/app-gallery/ExchangePages.hpp"

#include "app/wallet/ExchangeDetailViewController.hpp"
#include "app/wallet/ExchangeViewController.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "examples/app-gallery/GalleryPeer.hpp"

#include <functional>
#include <string>

namespace {

// Three exchanges of Alice, newest first, as the records page sends them.
const char* const kRecords =
    R"({"list":[{"createTime":"1765620000000","fromAmount":"10","fromCurrency":"USD","toAmount":"9.998","toCurrency":"USDT"},)"
    R"({"createTime":"1765533600000","fromAmount":"100","fromCurrency":"USDT","toAmount":"99.5","toCurrency":"USD"},)"
    R"({"createTime":"1765447200000","fromAmount":"20","fromCurrency":"EUR","toAmount":"21.68","toCurrency":"USD"}]})";

} // namespace

bool writeExchangePages(const std::filesystem::path& folder, const WriteScreen& writeScreen)
{
    return withGalleryPeer([&](DevServer& server) {
        server.sandbox().setAssets(
            kAlice, R"([{"assetId":1,"balance":"100.50","currency":"USD","decimalPlaces":2,"defaultAsset":true,)"
                    R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"},)"
                    R"({"assetId":2,"balance":"58.75","currency":"USDT","decimalPlaces":6,)"
                    R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"}])");
        server.sandbox().setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"0.9998"}])");
        // The path gets the same answer whatever the request carries, so the list does not depend
        // on exchanges held in the sandbox.
        server.handle("GET", "/exchange/records/all",
                      [](const ReceivedRequest&) { return Answer::envelope(200, "", kRecords); });
        const auto exchange = [] { return make<ExchangeViewController>(); };
        const auto records = [] { return make<ExchangeDetailViewController>(); };
        // The amount goes in only after the rate has arrived. The first round's answers can start
        // the icon requests, hence two rounds, and the last wait covers whatever the typing sets
        // off.
        const auto amount = [](UIViewController& root) {
            settleLoads(2); // the rate, then the icons
            typing("10")(root);
            settleLoads(1);
        };
        return writeSignedInPages(server, kAlice, folder, writeScreen,
                                  {{"exchange", exchange, amount},
                                   {"exchange-records", records, [](UIViewController&) { settleLoads(1); }}});
    });
}

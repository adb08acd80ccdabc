#include "app/shell/LocalServer.hpp"

#include "devserver/DevServer.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/foundation/FileStore.hpp"

#include <nlohmann/json.hpp>

namespace {

// The demo card's style: its face pictures, colours and the buttons of the card tab.
constexpr const char* kDemoCardStyle =
    R"({"background":"#FF0F4CA7","icon":"/files/cards/blue.png","miniIcon":"/files/cards/blue-mini.png",)"
    R"("color":"#FFFFFFFF","lightColor":"#B3FFFFFF","button_color":"#FF0F4CA7",)"
    R"("card_operations":[)"
    R"({"icon":"icon_card_deposit","title":"Deposit","router":"zimbrook://vip.route/zimbrook/card/deposit","local":true},)"
    R"({"icon":"icon_wallet_detail_withdraw","title":"Withdraw","router":"zimbrook://vip.route/zimbrook/card/withdraw","local":true},)"
    R"({"icon":"icon_operation_cvv","title":"CVV","router":"zimbrook://vip.route/zimbrook/card/cvv","local":true}],)"
    R"("default_card_number":"5236000000000000","default_card_holder":"CARD HOLDER","default_valid_thru":"MM/YY"})";

std::string demoCards()
{
    const nlohmann::json card = {
        {"balance", "125.40"},
        {"cardAssetId", 11},
        {"cardHolder", "DEMO USER"},
        {"cardId", 1},
        {"cardNumber", "5236480012344081"},
        {"currency", "USD"},
        {"currencyIcon", "/files/assets/USD.png"},
        {"currencySymbol", "$"},
        {"decimalPlaces", 2},
        {"expireMonth", "08"},
        {"expireYear", "2029"},
        {"last4", "4081"},
        {"name", "Vorlix Blue"},
        {"status", "ACTIVE"},
        {"styleConfig", kDemoCardStyle},
    };
    return nlohmann::json::array({card}).dump();
}

} // namespace

void seedDemoState(devserver::Sandbox& sandbox)
{
    const std::string email = localServerDemoEmail();
    if (!sandbox.hasAccount(email)) {
        sandbox.addAccount(email, localServerDemoPassword());
        sandbox.setCards(email, demoCards());
        sandbox.setAssets(
            email,
            R"([{"assetId":1,"balance":"320.00","currency":"USD","decimalPlaces":2,"defaultAsset":true,)"
            R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"},)"
            R"({"assetId":2,"balance":"58.750000","currency":"USDT","decimalPlaces":6,"defaultAsset":false,)"
            R"("icon":"/files/assets/USDT.png","symbol":"USDT","type":"CRYPTO_CURRENCY"},)"
            R"({"assetId":3,"balance":"45.10","currency":"EUR","decimalPlaces":2,"defaultAsset":false,)"
            R"("icon":"/files/assets/EUR.png","symbol":"€","type":"FIAT_CURRENCY"}])");
    }
    // Bob, whom the demo account has paid once: its recent payee.
    const std::string payee = "bob@example.com";
    if (!sandbox.hasAccount(payee)) {
        sandbox.addAccount(payee, localServerDemoPassword());
        sandbox.setNickname(payee, "Bob");
        sandbox.setAssets(payee, R"([{"assetId":1,"balance":"80.00","currency":"USD","decimalPlaces":2,"defaultAsset":true,)"
                                 R"("icon":"/files/assets/USD.png","symbol":"$","type":"FIAT_CURRENCY"}])");
        sandbox.addTransfer(email, payee, 1, "25.00");
    }
    sandbox.setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1.0001"},)"
                             R"({"currencyFrom":"USDT","currencyTo":"USD","value":"0.9999"},)"
                             R"({"currencyFrom":"EUR","currencyTo":"USD","value":"1.0842"},)"
                             R"({"currencyFrom":"USD","currencyTo":"EUR","value":"0.9223"},)"
                             R"({"currencyFrom":"USD","currencyTo":"USD","value":"1"}])");
    // The bundle's version is 1.0.0: no update is due.
    sandbox.setVersion(R"({"currentVersion":"1.0.0","info":"","minVersion":"1.0.0","url":""})");
}

const char* localServerDemoEmail()
{
    return "demo@example.com";
}

const char* localServerDemoPassword()
{
    return "demo1234";
}

std::unique_ptr<DevServer> startLocalServer()
{
    DevServer::Options options;
    // A data folder that cannot be written keeps the peer's state in memory, for this run only.
    if (!folderWriteProblem(appDataFolder())) {
        options.databasePath = (appDataFolder() / "local-server.sqlite").string();
    }
    auto server = std::make_unique<DevServer>(options);
    if (server->start() < 0) {
        return nullptr;
    }
    seedDemoState(server->sandbox());
    return server;
}

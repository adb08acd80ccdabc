#include "app/shell/LocalServer.hpp"

#include "devserver/DevServer.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/foundation/FileStore.hpp"

namespace {

void seedDemoState(devserver::Sandbox& sandbox)
{
    const std::string email = localServerDemoEmail();
    sandbox.addAccount(email, localServerDemoPassword());
    sandbox.setCards(email, R"([{"cardId":1,"cardAssetId":11,"balance":"125.40","currency":"USD","cardNo":"5236 **** **** 4081","status":"ACTIVE"}])");
    sandbox.setAssets(email, R"([{"assetId":1,"currency":"USD","balance":"320.00","defaultAsset":true},)"
                             R"({"assetId":2,"currency":"USDT","balance":"58.75","defaultAsset":false}])");
    sandbox.setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1.0001"},)"
                             R"({"currencyFrom":"USDT","currencyTo":"USD","value":"0.9999"}])");
    // The bundle's version is 1.0.0: no update is due.
    sandbox.setVersion(R"({"currentVersion":"1.0.0","info":"","minVersion":"1.0.0","url":""})");
}

} // namespace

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

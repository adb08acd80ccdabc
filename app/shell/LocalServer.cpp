#include "app/shell/LocalServer.hpp"

#include "devserver/DevServer.hpp"
#include "platform/foundation/FileStore.hpp"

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

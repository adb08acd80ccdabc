#include "app/launcher/LocalServer.hpp"

#include "devserver/DevServer.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/net/HTTPClient.hpp"

#include <cstdio>
#include <filesystem>

std::unique_ptr<DevServer> startLocalServer(int port)
{
    DevServer::Options options;
    // Codes, tokens and the repeat guard keep the app's time: a journey's virtual clock moves them.
    options.followsAppClock = true;
    // A data folder that cannot be written: the store that is there is read as it is (the
    // person stays signed in and sees what they had; every change is refused), and a folder
    // without one keeps the peer's state in memory, for this run only.
    const auto file = appDataFolder() / "local-server.sqlite";
    std::error_code ignored;
    if (!folderWriteProblem(appDataFolder())) {
        options.databasePath = file.string();
    } else if (std::filesystem::exists(file, ignored)) {
        options.databasePath = file.string();
        options.readOnlyDatabase = true;
    }
    auto server = std::make_unique<DevServer>(options);
    if (const auto problem = server->storeProblem()) {
        std::fprintf(stderr, "local server: cannot open %s (%s); its state is kept in memory for this run\n",
                     file.c_str(), problem->c_str());
        options.databasePath.clear();
        options.readOnlyDatabase = false;
        server = std::make_unique<DevServer>(options);
    }
    if (server->start(port) < 0) {
        return nullptr;
    }
    if (const auto socket = server->startAppLine(localServerSocket().parent_path().string())) {
        HTTPClient::reachThroughSocket(server->baseURL(), *socket);
    } else {
        std::fprintf(stderr, "local server: no socket of the app's own at %s; the app reaches it at %s\n",
                     localServerSocket().c_str(), server->baseURL().c_str());
    }
    seedDemoState(server->sandbox());
    return server;
}

void stopLocalServer(DevServer& server)
{
    HTTPClient::reachThroughSocket(server.baseURL(), "");
    server.stop();
}

std::filesystem::path localServerSocket()
{
    return appDataFolder() / "peer" / "peer.socket";
}

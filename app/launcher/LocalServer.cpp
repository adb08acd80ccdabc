#include "app/launcher/LocalServer.hpp"

#include "devserver/DevServer.hpp"
#include "platform/foundation/FileStore.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/ResolvingProxy.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// A folder of this user's alone for the app's line when the data folder cannot hold it (a data
// folder that cannot be written, or a path too long for a socket): made anew in
// $XDG_RUNTIME_DIR, else in the temporary folder; "" when none can be made.
std::filesystem::path madeLineFolder;

std::filesystem::path newPrivateFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ignored;
    const std::filesystem::path base = runtime && *runtime ? std::filesystem::path(runtime)
                                                           : std::filesystem::temp_directory_path(ignored);
    std::string pattern = (base / "vorlix-peer-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// The app's lines to its peer: its own, and its pages' (for the app's proxy).
struct Lines {
    std::string app;
    std::optional<std::string> pages;
};

std::optional<Lines> startLinesIn(DevServer& server, const std::filesystem::path& folder)
{
    auto app = server.startAppLine(folder.string());
    if (!app) return std::nullopt;
    return Lines{*app, server.startPagesLine(folder.string())};
}

// Starts the app's lines: in the data folder, else in a private folder of their own. Nothing
// when neither can hold them.
std::optional<Lines> startLines(DevServer& server)
{
    if (auto lines = startLinesIn(server, localServerSocket().parent_path())) return lines;
    const auto folder = newPrivateFolder();
    if (folder.empty()) return std::nullopt;
    if (auto lines = startLinesIn(server, folder / "peer")) {
        madeLineFolder = folder;
        return lines;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return std::nullopt;
}

} // namespace

std::unique_ptr<DevServer> startLocalServer(int port, LocalServerPort tcp, std::string* whyNot)
{
    DevServer::Options options;
    options.tcpServesPagesOnly = tcp == LocalServerPort::pagesOnly;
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
    const auto refuse = [whyNot](const std::string& why) {
        if (whyNot) *whyNot = why;
        return nullptr;
    };
    // Opened whole, the port listens; else it is only the peer's name.
    if ((tcp == LocalServerPort::whole ? server->start(port) : server->reservePort(port)) < 0) {
        return refuse("no free port on 127.0.0.1");
    }
    if (const auto lines = startLines(*server)) {
        HTTPClient::reachThroughSocket(server->baseURL(), lines->app);
        if (lines->pages) ResolvingProxy::reachThroughSocket("127.0.0.1", server->port(), *lines->pages);
    } else if (tcp == LocalServerPort::whole) {
        // No line can be made anywhere, and the port is open whole as asked: the app goes over it.
        std::fprintf(stderr,
                     "local server: no socket of the app's own can be made (at %s, nor in a private folder); the app "
                     "reaches it over TCP at %s, which every local process can reach\n",
                     localServerSocket().c_str(), server->baseURL().c_str());
    } else {
        server->stop();
        return refuse("no socket of the app's own can be made at " + localServerSocket().string() +
                      " nor in a private folder, and without --peer-port the app opens none of its server on TCP");
    }
    seedDemoState(server->sandbox());
    return server;
}

void stopLocalServer(DevServer& server)
{
    HTTPClient::reachThroughSocket(server.baseURL(), "");
    ResolvingProxy::reachThroughSocket("127.0.0.1", server.port(), "");
    server.stop();
    if (!madeLineFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(madeLineFolder, ignored);
        madeLineFolder.clear();
    }
}

std::filesystem::path localServerSocket()
{
    return appDataFolder() / "peer" / "peer.socket";
}

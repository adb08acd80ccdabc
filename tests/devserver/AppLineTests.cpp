// The app's own line to the peer it starts: a Unix-domain socket in a folder of the app's alone,
// which the app's HTTP client takes for every request to the peer's address, and which nothing
// done to the TCP port reaches.
#include "devserver/DevServer.hpp"
#include "devserver/http/HttpListener.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/net/HTTPClient.hpp"
#include "tests/devserver/PortSiege.hpp"
#include "tests/devserver/TestHttp.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

using namespace test_http;
using namespace std::chrono_literals;

namespace {

// A folder of the test's own in the temporary folder, removed with what it holds at the end.
class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vorlix-line-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The mode bits of the file (its permissions), or -1 when it is not there.
int modeOf(const std::filesystem::path& path)
{
    struct stat status{};
    return ::lstat(path.c_str(), &status) == 0 ? static_cast<int>(status.st_mode & 07777) : -1;
}

// The app's request to the peer's address, with the app's headers; its outcome.
std::optional<HTTPResult> send(const std::string& url, HTTPMethod method, const std::string& body)
{
    HTTPRequest request;
    request.url = url;
    request.method = method;
    for (const auto& header : appHeaders()) request.headers.push_back(header);
    request.contentType = "application/octet-stream";
    request.body.assign(body.begin(), body.end());
    auto outcome = std::make_shared<std::optional<HTTPResult>>();
    HTTPClient::shared().send(std::move(request), [outcome](HTTPResult result) { *outcome = std::move(result); });
    RunLoop::main().runUntil([&] { return outcome->has_value(); }, kRealTimeBound);
    return *outcome;
}

int statusOf(const std::optional<HTTPResult>& outcome)
{
    const auto* response = outcome ? std::get_if<HTTPResponse>(&*outcome) : nullptr;
    return response ? response->statusCode : 0;
}

} // namespace

// While 16 clients of 127.0.0.1 pipeline requests and read no answer, and 32 bodies of
// 127.0.0.2 and .3 stall before their last byte, on the TCP port, the app's requests to the
// peer's address (a small one and its largest body) go through its own line and are answered.
TEST(AppLine, TheAppsRequestsGoThroughItsOwnLineWhileOthersHoldTheTcpPort)
{
    DevServer server(siegeOptions());
    const int port = server.start();
    ASSERT_GT(port, 0);
    ScratchFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const auto socket = server.startAppLine((folder.path() / "peer").string());
    ASSERT_TRUE(socket) << "no Unix-domain socket in the folder";
    EXPECT_EQ(modeOf(folder.path() / "peer"), 0700);
    EXPECT_EQ(modeOf(*socket), 0600);
    HTTPClient::reachThroughSocket(server.baseURL(), *socket);

    const auto siege = besiege(server, kSiegeBodyBytes);
    ASSERT_TRUE(siege) << "the TCP port is held";

    server.script("POST", "/card/active", Answer::envelope(200));
    EXPECT_EQ(statusOf(send(server.baseURL() + "/front/common/update", HTTPMethod::get, "")), 200);
    EXPECT_EQ(statusOf(send(server.baseURL() + "/card/active", HTTPMethod::post, std::string(kSiegeBodyBytes, 'x'))), 200);
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2u);
    for (const auto& request : received) {
        EXPECT_EQ(request.remoteAddress, devserver::kLocalSocketPeer) << request.path << " came on the app's line";
    }
    HTTPClient::reachThroughSocket(server.baseURL(), "");
}

// The line's folder is held to the one rule of a private folder (PrivateFolder.hpp), the data
// folder's: none is made through a folder another user can change, and a link of this user's to
// a private folder is followed, as the data folder's is.
TEST(AppLine, ItsFolderFollowsTheOneRuleOfAPrivateFolder)
{
    DevServer server({.validate = false});
    ASSERT_GT(server.start(), 0);
    ScratchFolder folder;
    const auto open = folder.path() / "open";
    std::filesystem::create_directory(open);
    std::filesystem::permissions(open, std::filesystem::perms::all);
    EXPECT_FALSE(server.startAppLine((open / "peer").string())) << "a way others can change";
    EXPECT_FALSE(std::filesystem::exists(open / "peer"));

    const auto kept = folder.path() / "kept";
    std::filesystem::create_directory(kept);
    std::filesystem::create_directory_symlink(kept, folder.path() / "link");
    const auto socket = server.startAppLine((folder.path() / "link").string());
    ASSERT_TRUE(socket) << "a link of this user's to a private folder";
    EXPECT_TRUE(std::filesystem::is_socket(kept / "peer.socket"));
    EXPECT_EQ(modeOf(kept), 0700);
}

// A redirect on the app's line is followed through it to the same origin; one to another origin
// is not taken through the socket to the peer (the request fails as it cannot connect).
TEST(AppLine, ARedirectIsFollowedThroughTheSocketToItsOwnOriginOnly)
{
    DevServer server({.validate = false});
    ASSERT_GT(server.start(), 0);
    ScratchFolder folder;
    const auto socket = server.startAppLine((folder.path() / "peer").string());
    ASSERT_TRUE(socket);
    HTTPClient::reachThroughSocket(server.baseURL(), *socket);

    server.script("GET", "/front/common/update", Answer::redirect(302, server.baseURL() + "/user/info"));
    server.script("GET", "/user/info", Answer::raw(200, "arrived", "text/plain"));
    const auto followed = send(server.baseURL() + "/front/common/update", HTTPMethod::get, "");
    EXPECT_EQ(statusOf(followed), 200);
    ASSERT_EQ(server.received().size(), 2u);
    EXPECT_EQ(server.received()[1].remoteAddress, devserver::kLocalSocketPeer);

    server.clearReceived();
    server.script("GET", "/front/common/update", Answer::redirect(302, "http://127.0.0.1:1/elsewhere"));
    const auto elsewhere = send(server.baseURL() + "/front/common/update", HTTPMethod::get, "");
    ASSERT_TRUE(elsewhere && std::holds_alternative<HTTPError>(*elsewhere));
    EXPECT_EQ(std::get<HTTPError>(*elsewhere).code, NSURLErrorCannotConnectToHost);
    EXPECT_EQ(server.received().size(), 1u) << "nothing for the other origin reached the peer";
    HTTPClient::reachThroughSocket(server.baseURL(), "");
}

// A line that is lost (its peer gone, its socket with it) is said to be lost, in the system log,
// and the app's requests fail as they cannot connect: none goes over the TCP port instead.
TEST(AppLine, ALostLineFailsTheAppsRequestsAndSaysSoRatherThanGoingOverTcp)
{
    DevServer tcp;
    ASSERT_GT(tcp.start(), 0);
    ScratchFolder folder;
    auto peer = std::make_unique<DevServer>();
    ASSERT_GT(peer->start(), 0);
    const auto socket = peer->startAppLine((folder.path() / "peer").string());
    ASSERT_TRUE(socket);
    HTTPClient::reachThroughSocket(tcp.baseURL(), *socket);
    EXPECT_EQ(statusOf(send(tcp.baseURL() + "/front/common/update", HTTPMethod::get, "")), 200);
    EXPECT_EQ(peer->received().size(), 1u) << "on the line";

    peer.reset();
    SystemLogCapture log;
    const auto lost = send(tcp.baseURL() + "/front/common/update", HTTPMethod::get, "");
    ASSERT_TRUE(lost && std::holds_alternative<HTTPError>(*lost)) << "status " << statusOf(lost);
    EXPECT_EQ(std::get<HTTPError>(*lost).code, NSURLErrorCannotConnectToHost);
    EXPECT_TRUE(tcp.received().empty()) << "nothing went over the TCP port";
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&socket](const std::string& line) {
        return line.find("the app's own line to its server (" + *socket + ") is lost") != std::string::npos;
    })) << "the loss is said";
    HTTPClient::reachThroughSocket(tcp.baseURL(), "");
}

// Whether the server answers, as the request layer sees it: which failures mean it is away, the
// one notice, and the app asking again by itself until the peer answers.
#include "app/network/API.hpp"
#include "app/network/ServerReach.hpp"
#include "app/resources/R.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/HTTPTypes.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/support/ServerTest.hpp"

#include <gtest/gtest.h>

namespace {

class ServerReachTest : public ServerTest {
protected:
    // Sends one request and waits for its completion; its code.
    std::int64_t sendOne()
    {
        std::optional<std::int64_t> got;
        API::cardList().apiRequest<NoModel>(
            [&](const APIModel<NoModel>&, std::int64_t code, const std::string&) { got = code; });
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        return got.value_or(0);
    }
    static std::vector<std::string> toastTexts()
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            texts.push_back(toast.text);
        }
        return texts;
    }
};

TEST_F(ServerReachTest, OnlyFailuresToReachTheServerMeanItIsAway)
{
    const std::pair<int, bool> cases[] = {
        {NSURLErrorTimedOut, false},
        {NSURLErrorCannotFindHost, false},
        {NSURLErrorCannotConnectToHost, false},
        {NSURLErrorNotConnectedToInternet, false},
        {NSURLErrorNetworkConnectionLost, true}, // the server was there and dropped the answer
        {NSURLErrorBadServerResponse, true},
        {NSURLErrorCancelled, true}, // the app asked for it
    };
    for (const auto& [code, reachable] : cases) {
        SCOPED_TRACE(code);
        ServerReach::shared().failed(code);
        EXPECT_EQ(ServerReach::isReachable(), reachable);
        ServerReach::shared().answered();
        EXPECT_TRUE(ServerReach::isReachable());
    }
}

TEST_F(ServerReachTest, TheNoticeIsToldOnceWithinItsWindowAndOnlyWhileTheServerIsAway)
{
    auto window = make<UIWindow>();
    window->makeKeyAndVisible();
    EXPECT_FALSE(ServerReach::tellIfUnreachable()) << "nothing to tell while the server answers";

    server.stop();
    EXPECT_LT(sendOne(), 0);
    EXPECT_LT(sendOne(), 0);
    EXPECT_TRUE(ServerReach::tellIfUnreachable());
    EXPECT_FALSE(ServerReach::tellIfUnreachable()) << "a second failed load within the window";
    RunLoop::main().advance(ServerReach::noticeInterval - 1);
    EXPECT_FALSE(ServerReach::tellIfUnreachable());
    RunLoop::main().advance(1);
    EXPECT_TRUE(ServerReach::tellIfUnreachable()) << "the window has passed";
    const std::vector<std::string> told(2, RS::server_Unreachable());
    EXPECT_EQ(toastTexts(), told);
    for (const auto& toast : ToastCenter::shared().toasts()) {
        EXPECT_EQ(toast.view.lock(), window) << "on the key window";
    }
}

// The peer starts after the app found it away: the app notices by itself, without a request of
// its own, and says so once; while the server answers, nothing is asked.
TEST_F(ServerReachTest, TheAppAsksAgainUntilTheServerAnswers)
{
    int changes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(ServerReach::changedNotification, nullptr, nullptr,
                                                                 [&](const Notification&) { ++changes; });
    const int port = server.port();
    server.stop();
    EXPECT_EQ(sendOne(), NSURLErrorCannotConnectToHost);
    EXPECT_FALSE(ServerReach::isReachable());
    EXPECT_EQ(changes, 1);

    RunLoop::main().advance(ServerReach::retryInterval); // a probe finds it still away
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    EXPECT_FALSE(ServerReach::isReachable());

    ASSERT_GT(server.start(port), 0);
    server.clearReceived();
    RunLoop::main().advance(ServerReach::retryInterval);
    ASSERT_TRUE(waitFor([] { return ServerReach::isReachable(); }));
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(receivedPaths(), std::vector<std::string>{"/"}) << "one bare probe";
    const auto received = server.received();
    for (const auto& [name, value] : received.front().headers) {
        EXPECT_NE(name, "Authorization") << "a probe carries no sign-in";
        EXPECT_NE(name, "GeneralParam");
    }

    RunLoop::main().advance(10 * ServerReach::retryInterval);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(server.received().size(), 1u) << "no probe while the server answers";
    NotificationCenter::defaultCenter().removeObserver(token);
}

} // namespace

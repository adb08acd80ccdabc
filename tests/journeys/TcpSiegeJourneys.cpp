// The app goes on its own line to the peer it starts: other local clients that hold the peer's
// TCP port, the ways a process on the machine can, hold nothing the app needs; and unless the
// port is asked to be opened whole, they can send it nothing but requests for its pages.
#include "devserver/http/HttpListener.hpp"
#include "tests/devserver/PortSiege.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The port opened whole, as `vorlix --peer-port` opens it.
class TcpSiegeJourney : public AccountJourney {
protected:
    bool opensPeerPort() const override { return true; }
};

// The port as the app's peer has it by default.
class PagesOnlyPortJourney : public AccountJourney {};

} // namespace

// While 16 clients of 127.0.0.1 pipeline requests and read no answer, and 32 bodies of the
// largest size from 127.0.0.2 and .3 stall before their last byte, the app signs in and visits
// every tab; every request of the app came on its own line.
TEST_F(TcpSiegeJourney, TheAppSignsInWhileOthersHoldThePeersTcpPort)
{
    const auto siege = test_http::besiege(*server, DevServer::Options{}.maxBodyBytes);
    ASSERT_TRUE(siege) << "the TCP port is held";
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->shows("Wallet")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(visitEveryTab());
    ASSERT_TRUE(journey->snapshot("every-tab"));
    const auto received = server->received();
    ASSERT_FALSE(received.empty());
    for (const auto& request : received) {
        EXPECT_EQ(request.remoteAddress, devserver::kLocalSocketPeer) << request.method << " " << request.path;
    }
}

// By default the peer's TCP port serves its pages and pictures alone: its API answers 404 there,
// and bodies sent to it are refused at their heads (413) with no byte of them read, so nothing
// held there weighs on the app's process; a page still loads over it, and the app signs in and
// visits every tab on its own line.
TEST_F(PagesOnlyPortJourney, TheAppsPeerServesOnlyItsPagesOnItsTcpPortUnlessAsked)
{
    const int port = server->port();
    test_http::Request version;
    version.target = "/front/common/update";
    const auto api = test_http::roundTrip(port, version);
    ASSERT_TRUE(api);
    EXPECT_EQ(api->status, 404);
    EXPECT_NE(api->body.find("--peer-port"), std::string::npos) << api->body;

    const auto stalled = test_http::stalledBodies(port, {"127.0.0.1", "127.0.0.2"}, 8, "/card/active", 64 * 1024);
    for (const auto& connection : stalled) {
        const auto received = connection->readUntilClosed();
        ASSERT_TRUE(received) << "refused and closed at once";
        const auto replies = test_http::repliesIn(*received);
        ASSERT_FALSE(replies.empty());
        EXPECT_EQ(replies[0].status, 413);
    }
    EXPECT_FALSE(server->waitForBodyBytes(1, 0ms)) << "no body is being read";

    test_http::Request page;
    page.target = "/statement/Privacy-Policy.html";
    const auto loaded = test_http::roundTrip(port, page);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->status, 200);

    server->clearReceived();
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->shows("Wallet")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(visitEveryTab());
    const auto received = server->received();
    ASSERT_FALSE(received.empty());
    for (const auto& request : received) {
        EXPECT_EQ(request.remoteAddress, devserver::kLocalSocketPeer) << request.method << " " << request.path;
    }
}

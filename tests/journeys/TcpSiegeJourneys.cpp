// The app goes on its own line to the peer it starts: other local clients that hold the peer's
// TCP port, the ways a process on the machine can, hold nothing the app needs; and unless the
// port is asked to be opened whole, there is no TCP port to send anything to.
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

// The peer as the app has it by default: no TCP port.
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

// By default the app's peer has no TCP port: its port is its name only, and nothing connects to
// it, so no other local client can send it anything; the app signs in and visits every tab on its
// own line.
TEST_F(PagesOnlyPortJourney, TheAppsPeerHasNoTcpPortUnlessAsked)
{
    const int port = server->port();
    ASSERT_GT(port, 0);
    test_http::Connection connection(port);
    EXPECT_FALSE(connection.send("GET /statement/Privacy-Policy.html HTTP/1.1\r\n\r\n")) << "nothing listens there";
    test_http::Request version;
    version.target = "/front/common/update";
    EXPECT_FALSE(test_http::roundTrip(port, version));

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

// The app goes on its own line to the peer it starts: other local clients that hold the peer's
// TCP port, the ways a process on the machine can, hold nothing the app needs.
#include "devserver/http/HttpListener.hpp"
#include "tests/devserver/PortSiege.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

namespace {

class TcpSiegeJourney : public AccountJourney {};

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

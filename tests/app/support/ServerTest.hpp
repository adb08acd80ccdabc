#pragma once
// The fixture of app tests that talk to a server: PlatformTest plus the local server peer on a
// free loopback port, with the app's API address pointed at it. Requests go over real HTTP. The
// peer keeps the app's clock, as the app's own peer does (startLocalServer): the test's virtual
// clock moves both, so the app's stamps stay fresh and the peer's waits pass with the app's.
#include "devserver/DevServer.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "tests/support/PlatformTest.hpp"

#include <functional>
#include <string>

class ServerTest : public PlatformTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps the main run loop until the condition holds (at most 10 s of real time).
    bool waitFor(const std::function<bool()>& condition);
    // The requests the server received for one path, in order.
    std::vector<ReceivedRequest> requestsTo(const std::string& path) const;
    // Every path the server received, in order.
    std::vector<std::string> receivedPaths() const;
    // How many answers for the path the app has handled so far (counted from the request
    // layer's "[ PATH ]" lines: a completion runs in the same turn as its line).
    std::size_t answered(const std::string& path) const;
    // Pumps the run loop until the app has handled `count` answers for the path.
    bool waitForAnswers(const std::string& path, std::size_t count);
    // Signs in as `email` and waits until the requests of the sign-in (the asset list, the rates,
    // the identity status) have been answered.
    void signIn(const std::string& email);
    // The app's sign-in is proven at the peer for one operation of its code sheet (OperationProofs.hpp),
    // as the e-mail code its sheet verifies proves it: what a test's scripted biometric pass
    // (which this port never gets outside tests, and which sends no code) stands for.
    void proveSignInAtPeer();

    DevServer server{DevServer::Options{.followsAppClock = true}};
    ConsoleLogCapture appLog;
};

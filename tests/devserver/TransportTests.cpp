// The server peer's HTTP transport against bytes no app would send: each bad request is refused
// and its connection closed, and the peer goes on answering.
#include "devserver/DevServer.hpp"
#include "devserver/http/HttpListener.hpp"
#include "devserver/http/ListenerFigures.hpp"
#include "devserver/http/RequestLog.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "tests/devserver/PortSiege.hpp"
#include "tests/devserver/TestHttp.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace test_http;
using namespace std::chrono_literals;

namespace {

Request versionRequest()
{
    Request request;
    request.target = "/front/common/update";
    return request;
}

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = server_.start();
        ASSERT_GT(port_, 0);
    }

    // A good request on a new connection gets the sandbox's answer.
    void expectStillAnswers()
    {
        const auto reply = roundTrip(port_, versionRequest());
        ASSERT_TRUE(reply) << "the peer no longer answers";
        EXPECT_EQ(reply->status, 200);
        EXPECT_EQ(nlohmann::json::parse(reply->body, nullptr, false)["code"], 200) << reply->body;
    }

    // Sends the bytes on a new connection; the status of the answer that came before the
    // server closed it (0: closed without one), or -1 when it stayed open past the test's real-time bound.
    int statusBeforeClose(const std::string& bytes)
    {
        Connection connection(port_);
        EXPECT_TRUE(connection.send(bytes));
        const auto received = connection.readUntilClosed(kRealTimeBoundDuration);
        if (!received) return -1;
        const auto replies = repliesIn(*received);
        return replies.empty() ? 0 : replies.front().status;
    }

    DevServer server_{{.readTimeout = 200ms}};
    int port_ = 0;
};

// A body of `size` bytes to a route whose answer a test scripts.
Request bodyOfSize(std::size_t size)
{
    Request request;
    request.method = "POST";
    request.target = "/card/active";
    request.contentType = "application/octet-stream";
    request.body = std::string(size, 'x');
    return request;
}

std::string chunked(const std::string& chunks)
{
    return "POST /card/active HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks;
}

std::string withLength(const std::string& length)
{
    return "POST /card/active HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + length + "\r\n\r\n";
}

} // namespace

TEST_F(TransportTest, MalformedRequestsAreRefusedAndThePeerGoesOn)
{
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        // A chunk size that wraps the cap test around once added to what came before.
        {"chunk size near 2^64 after a short chunk", chunked("2\r\nab\r\nffffffffffffffff\r\nXYZ"), 413},
        {"chunk size 2^64 - 2 after a short chunk", chunked("2\r\nab\r\nfffffffffffffffe\r\nXYZ"), 413},
        {"chunk size over the body cap", chunked("800001\r\nabc"), 413},
        {"chunk size of 17 digits", chunked("00000000000000001\r\na\r\n0\r\n\r\n"), 413},
        {"chunk size not hexadecimal", chunked("zz\r\n"), 400},
        {"negative chunk size", chunked("-1\r\n"), 400},
        {"chunk size with 0x", chunked("0x10\r\n"), 400},
        {"empty chunk size", chunked("\r\n"), 400},
        {"chunk longer than its size", chunked("2\r\nabcd\r\n0\r\n\r\n"), 400},
        {"chunk size line without end", chunked(std::string(70 * 1024, 'f')), 400},
        {"Content-Length not a number", withLength("abc"), 400},
        {"negative Content-Length", withLength("-1"), 400},
        {"Content-Length with a sign", withLength("+5") + "hello", 400},
        {"Content-Length of 2^64", withLength("18446744073709551616"), 413},
        {"Content-Length of 40 digits", withLength(std::string(40, '9')), 413},
        {"Content-Length over the body cap", withLength("8388609"), 413},
        {"two Content-Lengths that differ", withLength("1\r\nContent-Length: 2") + "ab", 400},
        {"header without end", "GET /front/common/update HTTP/1.1\r\nHost: 127.0.0.1\r\n", 408},
        {"header over the cap", "GET / HTTP/1.1\r\nX-Long: " + std::string(70 * 1024, 'a'), 413},
        {"binary without any line end", std::string("\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03", 11), 408},
        {"binary request line", std::string("\x16\x03\x01\x00\xa5\x01 \x00\x00 \xa1\x03\x03\r\n\r\n", 17), 400},
        {"NUL in the method", std::string("G\0T / HTTP/1.1\r\n\r\n", 18), 400},
        {"ESC in the target", "GET /\x1b[2J HTTP/1.1\r\n\r\n", 400},
        {"unknown version", "GET / HTTP/2.0\r\n\r\n", 400},
        {"control byte in a header value", "GET / HTTP/1.1\r\nX: a\x01z\r\n\r\n", 400},
        {"space in a header name", "GET / HTTP/1.1\r\nX Y: z\r\n\r\n", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusBeforeClose(c.bytes), c.status);
        expectStillAnswers();
    }
}

TEST_F(TransportTest, AnIdleConnectionIsClosedAfterTheReadTimeOut)
{
    Connection idle(port_);
    ASSERT_TRUE(idle.connected());
    EXPECT_EQ(idle.readUntilClosed(kRealTimeBoundDuration), "") << "closed, without an answer";

    // A kept-alive connection gets its answer, then is closed once it stays silent.
    Connection kept(port_);
    ASSERT_TRUE(kept.send(versionRequest().bytes(/*close*/ false)));
    const auto received = kept.readUntilClosed(kRealTimeBoundDuration);
    ASSERT_TRUE(received);
    ASSERT_EQ(repliesIn(*received).size(), 1u);
    EXPECT_EQ(repliesIn(*received)[0].status, 200);
}

TEST_F(TransportTest, AFaultWhileServingClosesThatConnectionWithOneLogLine)
{
    server_.onRequest([](const ReceivedRequest&) { throw std::runtime_error("observer failed \x1b[2J"); });
    SystemLogCapture log;
    EXPECT_EQ(statusBeforeClose(versionRequest().bytes()), 0);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "devserver: closed a connection after an error: observer failed \\x1B[2J");

    server_.onRequest(nullptr);
    expectStillAnswers();
}

// When every place is busy answering, one more connection is refused with 503; once a place
// is free again, it is served.
TEST(Transport, ConnectionsBeyondTheLimitAreAnswered503WhileEveryPlaceIsBusy)
{
    DevServer server({.maxConnections = 2});
    const int port = server.start();
    ASSERT_GT(port, 0);
    for (int i = 0; i < 2; ++i) server.script("GET", "/front/common/update", Answer::envelope(200).held());
    Connection first(port), second(port);
    ASSERT_TRUE(first.send(versionRequest().bytes()) && second.send(versionRequest().bytes()));
    ASSERT_TRUE(server.waitForReceived(2, kRealTimeBoundDuration)) << "both answers held: both places busy";

    const auto refused = roundTrip(port, versionRequest());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);

    server.releaseHeld();
    for (Connection* connection : {&first, &second}) {
        const auto answered = connection->readUntilClosed();
        ASSERT_TRUE(answered);
        EXPECT_EQ(repliesIn(*answered).at(0).status, 200);
    }
    const auto next = roundTrip(port, versionRequest());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
}

// Every local client comes from a loopback address, the app from 127.0.0.1: connections from the
// app's own address that send nothing take no place from the app. Each of its new connections
// takes the place of the one silent longest.
TEST(Transport, SilentConnectionsFromTheAppsAddressLeaveTheAppServed)
{
    DevServer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    const std::size_t places = devserver::HttpListenerLimits{}.maxConnectionsPerAddress;
    std::vector<std::unique_ptr<Connection>> silent;
    for (std::size_t i = 0; i < places; ++i) {
        silent.push_back(std::make_unique<Connection>(port));
        ASSERT_TRUE(silent.back()->connected());
    }
    ASSERT_TRUE(server.waitForAccepted(places, kRealTimeBoundDuration));
    for (int request = 0; request < 10; ++request) {
        const auto reply = roundTrip(port, versionRequest());
        ASSERT_TRUE(reply) << request;
        EXPECT_EQ(reply->status, 200) << request;
    }
}

// A connection must send its head within the head's time of its accept: one that sends nothing
// is closed then, without an answer, not held for the whole read time-out.
TEST(Transport, AConnectionSilentSinceItsAcceptIsClosedAfterTheHeadsTime)
{
    DevServer server({.readTimeout = 10min, .headTimeout = 200ms});
    const int port = server.start();
    ASSERT_GT(port, 0);
    Connection silent(port);
    ASSERT_TRUE(silent.connected());
    EXPECT_EQ(silent.readUntilClosed(), "") << "closed within the test's bound, long before the read time-out";
}

// One silent connection from each of many loopback addresses takes no place from another client.
TEST(Transport, SilentConnectionsFromManyAddressesLeaveAnotherClientServed)
{
    constexpr std::size_t places = 16;
    DevServer server({.maxConnections = places});
    const int port = server.start();
    ASSERT_GT(port, 0);
    std::vector<std::unique_ptr<Connection>> silent;
    for (std::size_t i = 0; i < places; ++i) {
        silent.push_back(std::make_unique<Connection>(port, "127.0.0." + std::to_string(2 + i)));
        ASSERT_TRUE(silent.back()->connected()) << "no such loopback address here";
    }
    ASSERT_TRUE(server.waitForAccepted(places, kRealTimeBoundDuration));
    Connection other(port, "127.0.0.250");
    ASSERT_TRUE(other.send(versionRequest().bytes()));
    const auto received = other.readUntilClosed();
    ASSERT_TRUE(received);
    ASSERT_FALSE(repliesIn(*received).empty());
    EXPECT_EQ(repliesIn(*received)[0].status, 200);
}

// Heads that declare the largest bodies and send none take nothing of the bodies' budget: a body
// is charged as its bytes arrive, and another client's request with a body is served.
TEST(Transport, BodiesDeclaredAndNotSentDoNotTakeTheBudget)
{
    constexpr std::size_t largest = 1024 * 1024;
    DevServer server({.maxBodyBytes = largest, .bodyBudget = 4 * largest});
    const int port = server.start();
    ASSERT_GT(port, 0);
    server.script("POST", "/card/active", Answer::envelope(200));
    std::vector<std::unique_ptr<Connection>> declared;
    for (const char* from : {"127.0.0.2", "127.0.0.3"}) {
        for (int i = 0; i < 4; ++i) {
            declared.push_back(std::make_unique<Connection>(port, from));
            ASSERT_TRUE(declared.back()->send("POST /card/active HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\n"
                                              "Content-Length: " + std::to_string(largest) + "\r\n\r\n"));
            // The peer has read the head and taken the body's share (if it charged the declared
            // length) once it asks for the body.
            ASSERT_TRUE(declared.back()->readUntil("100 Continue")) << from << " " << i;
        }
    }
    const auto reply = roundTrip(port, bodyOfSize(64 * 1024));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
}

// A body that does not arrive at the least rate is ended (408), not held for the read time-out.
TEST(Transport, ABodyThatTricklesIsEnded)
{
    DevServer server({.readTimeout = 10min, .headTimeout = 200ms, .minBodyBytesPerSecond = 1024 * 1024});
    const int port = server.start();
    ASSERT_GT(port, 0);
    Connection slow(port);
    ASSERT_TRUE(slow.send(withLength("1000000") + "only these bytes"));
    const auto received = slow.readUntilClosed();
    ASSERT_TRUE(received) << "ended within the test's bound, long before the read time-out";
    ASSERT_FALSE(repliesIn(*received).empty());
    EXPECT_EQ(repliesIn(*received)[0].status, 408);
}

// A client that opens many connections and holds each with one byte of a request (as a
// slow-sending attacker does) holds at most its network's share of the places: each new one takes
// the place of its oldest. Another client on the machine (the same network, the loopback) is
// served meanwhile, in the place of one of them; every connection is closed, those shed without
// an answer, the last share but that one after the head's time, with 408.
TEST(Transport, OneClientsSlowConnectionsLeaveTheOthersServed)
{
    DevServer server({.headTimeout = 2s});
    const int port = server.start();
    ASSERT_GT(port, 0);
    const std::size_t perAddress = devserver::HttpListenerLimits{}.maxConnectionsPerAddress;
    std::vector<std::unique_ptr<Connection>> held;
    for (std::size_t i = 0; i < devserver::HttpListenerLimits{}.maxConnections + 12; ++i) {
        held.push_back(std::make_unique<Connection>(port, "127.0.0.2"));
        ASSERT_TRUE(held.back()->connected()) << "no second loopback address here";
        ASSERT_TRUE(held.back()->send("G"));
    }
    ASSERT_TRUE(server.waitForAccepted(held.size(), kRealTimeBoundDuration));
    const auto other = roundTrip(port, versionRequest());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200) << "another client, while the first holds its connections";

    std::size_t shed = 0, timedOut = 0;
    for (const auto& connection : held) {
        const auto received = connection->readUntilClosed();
        ASSERT_TRUE(received) << "every connection is closed in time";
        const auto replies = repliesIn(*received);
        shed += replies.empty();
        timedOut += !replies.empty() && replies[0].status == 408;
    }
    EXPECT_EQ(shed + timedOut, held.size()) << "each shed, or ended after the head's time";
    // The last share is shed by nothing after it; earlier ones may have run out of time before a
    // newer took their place, on a slow machine.
    EXPECT_GE(timedOut, perAddress - 1);
    EXPECT_LE(shed, held.size() - perAddress + 1);
}

// A client that pipelines requests and reads no answer holds no place once its answer waits on
// it, and bodies sent whole but for their last byte hold at most their network's share of the
// places and of the bodies' budget (a quarter), shed for one another as they stall: while 16 such
// clients of 127.0.0.1 and 32 such bodies of 127.0.0.2 and .3 hold the port, another client of
// 127.0.0.1 is answered, its largest body too. (Its address's non-readers were busy for as long
// as their answers waited, and the bodies took the whole budget.)
TEST(Transport, AnotherClientIsAnsweredWhileNonReadersAndStalledBodiesHoldThePort)
{
    DevServer server(siegeOptions());
    const int port = server.start();
    ASSERT_GT(port, 0);
    const auto siege = besiege(server, kSiegeBodyBytes);
    ASSERT_TRUE(siege) << "the non-readers' answers go out, and each address's bodies take its share, no more";

    const auto version = roundTrip(port, versionRequest());
    ASSERT_TRUE(version);
    EXPECT_EQ(version->status, 200) << version->body;
    server.script("POST", "/card/active", Answer::envelope(200));
    const auto uploaded = roundTrip(port, bodyOfSize(kSiegeBodyBytes));
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->status, 200) << uploaded->body;
}

// When the bodies' budget is full, the largest body that has stalled is shed to make room:
// another client's body is served, the stalled holder of the most bytes closed unanswered, and
// the smaller ones kept. (The budget here is two of the largest bodies, the loopback's share too.)
TEST(Transport, AFullBudgetShedsTheLargestStalledBody)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    DevServer server({.validate = false, .readTimeout = 10min, .headTimeout = 10min, .maxBodyBytes = kMiB, .bodyBudget = 2 * kMiB});
    const int port = server.start();
    ASSERT_GT(port, 0);
    const auto largest = stalledBodies(port, {"127.0.0.2"}, 1, "/card/active", kMiB);
    ASSERT_TRUE(server.waitForBodyBytes(kMiB, kRealTimeBoundDuration)) << "the largest is read first";
    const auto smaller = stalledBodies(port, {"127.0.0.3", "127.0.0.4"}, 1, "/card/active", kMiB / 2);
    ASSERT_TRUE(server.waitForBodyBytes(2 * kMiB, kRealTimeBoundDuration)) << "the bodies hold the whole budget";
    ASSERT_TRUE(server.waitForStalledBodyBytes(2 * kMiB, kRealTimeBoundDuration)) << "every body has stalled";

    server.script("POST", "/card/active", Answer::envelope(200));
    const auto uploaded = roundTrip(port, bodyOfSize(kMiB));
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->status, 200) << uploaded->body;
    EXPECT_EQ(largest[0]->readUntilClosed(), "") << "shed, without an answer";
    for (const auto& connection : smaller) {
        EXPECT_EQ(connection->readUntilClosed(0ms), std::nullopt) << "still open";
    }
}

// The machine's loopback is one network to the listener, as to the sandbox: silent connections
// from 32 addresses of 127/8 hold its share of the places (16), no more; the oldest are closed.
TEST(Transport, HoppingAcrossLoopbackAddressesBuysNoMorePlaces)
{
    DevServer server({.readTimeout = 10min, .headTimeout = 10min});
    const int port = server.start();
    ASSERT_GT(port, 0);
    const std::size_t share = devserver::HttpListenerLimits{}.maxConnectionsPerAddress;
    std::vector<std::unique_ptr<Connection>> silent;
    for (std::size_t i = 0; i < 2 * share; ++i) {
        silent.push_back(std::make_unique<Connection>(port, "127.0.1." + std::to_string(1 + i)));
        ASSERT_TRUE(silent.back()->connected()) << "no such loopback address here";
        ASSERT_TRUE(server.waitForAccepted(i + 1, kRealTimeBoundDuration)); // in this order
    }
    ASSERT_EQ(silent[0]->readUntilClosed(), "") << "the oldest is closed";
    for (std::size_t i = 0; i < share; ++i) {
        EXPECT_EQ(silent[i]->readUntilClosed(), "") << "the older half is closed: " << i;
        EXPECT_EQ(silent[share + i]->readUntilClosed(0ms), std::nullopt) << "the newer half is open: " << share + i;
    }
}

// A client that has begun its request keeps its connection while connections that send nothing
// come after it, from its own address, however many: they take one another's places.
TEST(Transport, ConnectionsThatSendNothingCloseNoneOfAClientsBegunRequests)
{
    DevServer server({.readTimeout = 10min, .headTimeout = 10min});
    const int port = server.start();
    ASSERT_GT(port, 0);
    Connection client(port);
    ASSERT_TRUE(client.send("GET /front/common/update HTTP/1.1\r\n"));
    ASSERT_TRUE(server.waitForAccepted(1, kRealTimeBoundDuration));
    std::vector<std::unique_ptr<Connection>> churn;
    for (std::size_t i = 0; i < 3 * devserver::HttpListenerLimits{}.maxConnectionsPerAddress; ++i) {
        churn.push_back(std::make_unique<Connection>(port));
        if (i % 2 == 1) churn.back().reset(); // some come and go
    }
    ASSERT_TRUE(server.waitForAccepted(1 + churn.size(), kRealTimeBoundDuration));
    ASSERT_TRUE(client.send(versionRequest().bytes().substr(std::string("GET /front/common/update HTTP/1.1\r\n").size())));
    const auto received = client.readUntilClosed();
    ASSERT_TRUE(received);
    const auto replies = repliesIn(*received);
    ASSERT_FALSE(replies.empty()) << "the client's connection was closed unanswered";
    EXPECT_EQ(replies[0].status, 200);
}

// The bodies being read from one network hold at most its share of the budget; bodies stalled
// from the client's own address, or from other addresses of the loopback, that fill the share
// are shed for the client's body as the budget's are, not its body refused.
TEST(Transport, StalledBodiesFillingTheNetworksShareRefuseNoneOfAClientsBodies)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    for (const std::vector<std::string>& from : {std::vector<std::string>{""}, std::vector<std::string>{"127.0.0.2", "127.0.0.3"}}) {
        SCOPED_TRACE(from.size() == 1 ? "from the client's own address" : "from other loopback addresses");
        // The share: a quarter of the budget, 8 bodies of the largest.
        DevServer server({.validate = false, .readTimeout = 10min, .headTimeout = 10min, .maxBodyBytes = kMiB,
                          .bodyBudget = 32 * kMiB});
        const int port = server.start();
        ASSERT_GT(port, 0);
        const auto stalled = stalledBodies(port, from, 8 / from.size(), "/card/active", kMiB);
        ASSERT_TRUE(server.waitForBodyBytes(8 * kMiB, kRealTimeBoundDuration)) << "the bodies hold the share";
        ASSERT_TRUE(server.waitForStalledBodyBytes(8 * kMiB, kRealTimeBoundDuration)) << "every body has stalled";
        server.script("POST", "/card/active", Answer::envelope(200));
        for (int request = 0; request < 3; ++request) {
            const auto uploaded = roundTrip(port, bodyOfSize(kMiB));
            ASSERT_TRUE(uploaded) << request;
            EXPECT_EQ(uploaded->status, 200) << request << ": " << uploaded->body;
        }
    }
}

// A body counts as stalled from when its bytes came, not from when its connection's thread read
// them: a body sent behind a request whose answer waited, and read only once it was given, has
// stalled as soon as it is read when its bytes came more than a second before.
TEST(Transport, ABodyHasStalledSinceItsBytesCameHoweverLateTheyAreRead)
{
    constexpr std::size_t kBody = 16 * 1024;
    DevServer server({.validate = false, .readTimeout = 10min, .headTimeout = 10min});
    const int port = server.start();
    ASSERT_GT(port, 0);
    Answer held = Answer::envelope(200);
    held.hold = true;
    server.script("GET", "/front/common/update", held);
    const std::string head = "POST /card/active HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(kBody) + "\r\n\r\n";
    Connection behindTheWait(port, "127.0.0.2");
    ASSERT_TRUE(behindTheWait.send(versionRequest().bytes(/*close*/ false) + head + std::string(kBody - 1, 'b')));
    ASSERT_TRUE(server.waitForReceived(1, kRealTimeBoundDuration)) << "the first request waits for its answer";
    // A body sent after those bytes, read at once, and stalled: they came a second ago at least.
    Connection later(port, "127.0.0.3");
    ASSERT_TRUE(later.send(head + std::string(kBody - 1, 'b')));
    ASSERT_TRUE(server.waitForStalledBodyBytes(kBody, kRealTimeBoundDuration));

    server.releaseHeld();
    ASSERT_TRUE(server.waitForBodyBytes(2 * kBody, kRealTimeBoundDuration)) << "the body behind the wait is read";
    // Its bytes are taken from the budget just before they are read: it has stalled once they
    // are, well before a second after.
    EXPECT_TRUE(server.waitForStalledBodyBytes(2 * kBody, devserver::kStalledBody / 2)) << "it has stalled since its bytes came";
}

// An answer whose sending makes no progress (its client reads nothing) ends its connection after
// the send's stall time, not the read time-out.
TEST(Transport, AnAnswerThatIsNotReadEndsItsConnection)
{
    DevServer server({.validate = false, .readTimeout = 10min, .sendStallTimeout = 200ms});
    const int port = server.start();
    ASSERT_GT(port, 0);
    server.handle("GET", "/user/info", [big = answerLargerThanTheBuffers()](const ReceivedRequest&) {
        return Answer::raw(200, big, "application/json");
    });
    const auto nonReading = nonReaders(port, 1, "/user/info");
    ASSERT_TRUE(server.waitForReceived(1, kRealTimeBoundDuration));
    EXPECT_TRUE(nonReading[0]->waitForReset(kRealTimeBoundDuration)) << "the peer gave the answer up, and the connection";
}

TEST(Transport, TheRecordKeepsTheLatestRequestsAndCountsAll)
{
    DevServer server({.receivedLimit = 2});
    const int port = server.start();
    ASSERT_GT(port, 0);
    for (const char* path : {"/front/common/update", "/user/info", "/card/all/list"}) {
        Request request;
        request.target = path;
        ASSERT_TRUE(roundTrip(port, request));
    }
    const auto kept = server.received();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].path, "/user/info");
    EXPECT_EQ(kept[1].path, "/card/all/list");
    EXPECT_TRUE(server.waitForReceived(3, 0ms));
    server.clearReceived();
    EXPECT_FALSE(server.waitForReceived(1, 0ms));
}

TEST(RequestLog, ControlCharactersAreEscaped)
{
    struct Case {
        std::string text;
        std::string logged;
    };
    const Case cases[] = {
        {"a=\x1b[2J\x07", "a=\\x1B[2J\\x07"},
        {"line\r\nnext\tDEL\x7f", "line\\x0D\\x0Anext\\x09DEL\\x7F"},
        {"\xc2\x9b" "31m", "\\u009B31m"},          // C1 CSI
        {"\xc2\xa0\xe4\xb8\xad\xe6\x96\x87", "\xc2\xa0\xe4\xb8\xad\xe6\x96\x87"}, // NBSP and Chinese kept
        {"\xff\xe4\xb8", "\\xFF\\xE4\\xB8"},       // not UTF-8, and a cut sequence
        {"\xed\xa0\xbd", "\\xED\\xA0\\xBD"},       // an encoded surrogate
        {"a\\x1B", "a\\\\x1B"},                   // a backslash cannot pass for an escape
    };
    for (const auto& c : cases) {
        EXPECT_EQ(devserver::escapedForLog(c.text), c.logged) << c.logged;
    }

    ReceivedRequest request;
    request.method = "PUT";
    request.path = "/user/auth/login";
    request.query = {{"k", "\x1b"}};
    request.plainText = "email=\x1b]0;title\x07";
    request.problems = {"form body: unexpected key \"\x1b\""};
    EXPECT_EQ(devserver::describeForLog(request),
              "PUT /user/auth/login ?k=\\x1B | email=\\x1B]0;title\\x07 | problem: form body: unexpected key \"\\x1B\"");
}

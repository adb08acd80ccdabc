#include "devserver/DevServer.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/Thread.hpp"
#include "platform/net/HTTPClient.hpp"
#include "tests/net/CountingServer.hpp"
#include "tests/net/NetTestSupport.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

using namespace net_test;

namespace {

class HTTPClientTest : public PlatformTest {};

// Delivers what earlier tests left on the way, so that a late outcome of theirs is not taken for
// the one a test waits for on the main queue.
bool noEarlierRequestInFlight()
{
    return RunLoop::main().runUntil([] { return HTTPClient::shared().requestsInFlight() == 0; }, kRealTimeBound);
}

HTTPRequest get(std::string url)
{
    HTTPRequest request;
    request.url = std::move(url);
    return request;
}

TEST_F(HTTPClientTest, EveryStatusIsAResponseWithItsHeadersAndBytes)
{
    LoopbackServer server;
    server.routes().Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        response.set_header("X-Served-By", "loopback");
        response.set_content("<html><body>status " + request.matches[1].str() + "</body></html>", "text/html");
    });
    server.start();

    for (int status : {200, 201, 404, 500, 502}) {
        SCOPED_TRACE(status);
        const auto response = responseOf(sendAndWait(get(server.url("/status/" + std::to_string(status)))));
        EXPECT_EQ(response.statusCode, status);
        EXPECT_EQ(stringFromData(response.body), "<html><body>status " + std::to_string(status) + "</body></html>");
        EXPECT_EQ(headerIn(response.headers, "x-served-by"), "loopback");
        EXPECT_EQ(headerIn(response.headers, "Content-Type"), "text/html");
    }
}

TEST_F(HTTPClientTest, BodiesGoOutAsIsWithTheirMethodAndType)
{
    LoopbackServer server;
    auto echo = [](const httplib::Request& request, httplib::Response& response) {
        response.set_header("X-Method", request.method);
        response.set_header("X-Type", request.get_header_value("Content-Type"));
        response.set_content(request.body, "application/octet-stream");
    };
    server.routes().Post("/echo", echo).Put("/echo", echo);
    server.start();

    const Data bytes{0x00, 0xFF, 0x0D, 0x0A, 0x41, 0x00};
    struct Case {
        HTTPMethod method;
        std::string contentType;
        Data body;
    };
    for (const auto& c : {Case{HTTPMethod::put, "application/octet-stream", bytes},
                          Case{HTTPMethod::post, "application/json", dataFromString(R"({"a":"b+c"})")},
                          Case{HTTPMethod::post, "", {}}}) {
        SCOPED_TRACE(methodName(c.method));
        HTTPRequest request = get(server.url("/echo"));
        request.method = c.method;
        request.contentType = c.contentType;
        request.body = c.body;
        const auto response = responseOf(sendAndWait(request));
        EXPECT_EQ(response.statusCode, 200);
        EXPECT_EQ(headerIn(response.headers, "X-Method"), methodName(c.method));
        EXPECT_EQ(headerIn(response.headers, "X-Type"), c.contentType);
        EXPECT_EQ(response.body, c.body);
    }
}

TEST_F(HTTPClientTest, RedirectsAreFollowedForGetOnly)
{
    LoopbackServer server;
    auto redirect = [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/to", 302); };
    server.routes().Get("/from", redirect).Post("/from", redirect);
    server.routes().Get("/to", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("arrived", "text/plain");
    });
    server.start();

    const auto followed = responseOf(sendAndWait(get(server.url("/from"))));
    EXPECT_EQ(followed.statusCode, 200);
    EXPECT_EQ(stringFromData(followed.body), "arrived");
    EXPECT_FALSE(headerIn(followed.headers, "Location")); // the final response's headers only

    HTTPRequest post = get(server.url("/from"));
    post.method = HTTPMethod::post;
    const auto notFollowed = responseOf(sendAndWait(post));
    EXPECT_EQ(notFollowed.statusCode, 302);
    EXPECT_EQ(headerIn(notFollowed.headers, "Location"), "/to");
    EXPECT_EQ(redirectTarget(post.url, notFollowed), server.url("/to"));
}

TEST_F(HTTPClientTest, AGetCanHandRedirectsBackForTheCallerToJudge)
{
    LoopbackServer server;
    server.routes().Get("/from", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("../to?x=1", 307);
    });
    server.routes().Get("/to", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("arrived", "text/plain");
    });
    server.start();

    std::optional<HTTPResult> outcome;
    HTTPClient::shared().send(get(server.url("/from")), [&](HTTPResult result) { outcome = std::move(result); },
                              HTTPRedirects::handBack);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return outcome.has_value(); }, kRealTimeBound));
    const auto handedBack = responseOf(*outcome);
    EXPECT_EQ(handedBack.statusCode, 307) << "not followed";
    EXPECT_EQ(redirectTarget(server.url("/from"), handedBack), server.url("/to?x=1")) << "resolved as a link is";
    EXPECT_EQ(redirectTarget(server.url("/from"), responseOf(sendAndWait(get(server.url("/to"))))), std::nullopt);

    HTTPResponse elsewhere{302, {{"location", "https://cards.example/d"}}, {}};
    EXPECT_EQ(redirectTarget(server.url("/from"), elsewhere), "https://cards.example/d");
    HTTPResponse noLocation{302, {}, {}};
    EXPECT_EQ(redirectTarget(server.url("/from"), noLocation), std::nullopt);
}

// Credentials go only where they were sent: an Authorization header follows a redirect within its
// origin, not to another ("localhost" for 127.0.0.1), and a redirect to an address with a user
// name and password in it fails as a bad address before anything is asked there.
TEST_F(HTTPClientTest, CredentialsStayWithinTheirOriginAndAreNeverTakenFromARedirect)
{
    LoopbackServer server;
    std::mutex heard;
    std::vector<std::string> authorizations; // what /to heard, in order
    server.routes().Get("/same", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/to", 302); });
    server.routes().Get("/other", [&server](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("http://localhost:" + std::to_string(server.port()) + "/to", 302);
    });
    server.routes().Get("/with-password", [&server](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("http://user:secret@127.0.0.1:" + std::to_string(server.port()) + "/to", 302);
    });
    server.routes().Get("/to", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(heard);
        authorizations.push_back(request.get_header_value("Authorization"));
        response.set_content("arrived", "text/plain");
    });
    server.start();

    for (const char* path : {"/same", "/other"}) {
        SCOPED_TRACE(path);
        HTTPRequest request = get(server.url(path));
        request.headers = {{"Authorization", "Bearer secret"}};
        EXPECT_EQ(stringFromData(responseOf(sendAndWait(request)).body), "arrived");
    }
    EXPECT_EQ(errorOf(sendAndWait(get(server.url("/with-password")))).code, NSURLErrorBadURL);
    std::lock_guard lock(heard);
    EXPECT_EQ(authorizations, (std::vector<std::string>{"Bearer secret", ""}));
}

// A request for public addresses only is judged where it connects: a name the test resolves to
// 127.0.0.1 (first reached by another request, whose connection is kept), the system's
// "localhost", a redirect from a server of the internet to loopback and loopback as written reach
// nothing; the server of the internet answers it (its port stands in for a public address). Any
// other request reaches them all.
TEST_F(HTTPClientTest, ARequestForPublicAddressesOnlyIsJudgedWhereItConnects)
{
    LoopbackServer local;
    std::atomic<int> heard{0};
    local.routes().Get("/secret", [&heard](const httplib::Request&, httplib::Response& response) {
        ++heard;
        response.set_content("local", "text/plain");
    });
    local.start();
    LoopbackServer internet;
    internet.routes().Get("/moved", [&local](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(local.url("/secret"), 302);
    });
    internet.routes().Get("/picture", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("public", "text/plain");
    });
    internet.start();
    struct Names {
        ~Names()
        {
            HTTPClient::countAsPublicForTesting(0);
            HTTPClient::forgetLoopbackNamesForTesting();
        }
    } names;
    HTTPClient::countAsPublicForTesting(internet.port());
    HTTPClient::resolveToLoopbackForTesting("pictures.test", local.port());
    const std::string named = "http://pictures.test:" + std::to_string(local.port()) + "/secret";
    const auto publicOnly = [](const std::string& url) {
        HTTPRequest request = get(url);
        request.reach = HTTPReach::publicOnly;
        return request;
    };

    EXPECT_EQ(stringFromData(responseOf(sendAndWait(get(named))).body), "local");
    for (const std::string& url : {named, "http://localhost:" + std::to_string(local.port()) + "/secret",
                                   internet.url("/moved"), local.url("/secret")}) {
        EXPECT_EQ(errorOf(sendAndWait(publicOnly(url))).code, NSURLErrorCannotConnectToHost) << url;
    }
    EXPECT_EQ(heard, 1) << "the first request's alone";
    EXPECT_EQ(stringFromData(responseOf(sendAndWait(publicOnly(internet.url("/picture")))).body), "public");
    EXPECT_EQ(stringFromData(responseOf(sendAndWait(get(internet.url("/moved")))).body), "local");
}

// However many requests go to one host at once, no more than maxConnectionsPerHost connections
// are open to it: the others wait for one to come free, and every one is answered.
TEST_F(HTTPClientTest, AtMostAFewConnectionsAreOpenToOneHostAtOnce)
{
    ASSERT_TRUE(noEarlierRequestInFlight());
    auto held = std::make_shared<Gate>();
    CountingServer server([held](const std::string&) {
        held->wait();
        return CountingServer::Answer{200, "text/plain", "ok", ""};
    });
    constexpr int requests = 3 * HTTPClient::maxConnectionsPerHost;
    int answered = 0;
    for (int i = 0; i < requests; ++i) {
        HTTPClient::shared().send(get(server.url("/" + std::to_string(i))), [&answered](HTTPResult result) {
            answered += std::holds_alternative<HTTPResponse>(result) ? 1 : 0;
        });
    }
    // The answers are held until as many connections as may be open are.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return server.mostOpenAtOnce() >= static_cast<std::size_t>(HTTPClient::maxConnectionsPerHost); }, kWait));
    held->open();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return answered == requests; }, kWait)) << answered;
    EXPECT_EQ(server.mostOpenAtOnce(), static_cast<std::size_t>(HTTPClient::maxConnectionsPerHost));
}

TEST_F(HTTPClientTest, HeadersOnTheWire)
{
    RawServer server(RawServer::Behaviour::answer);
    HTTPRequest request = get(server.url("/headers"));
    request.method = HTTPMethod::post;
    const std::size_t size = (1u << 20) + 1; // large enough that curl would otherwise ask for 100-continue
    request.body = Data(size, 'x');
    request.headers = {{"Authorization", ""},
                       {"X-Token", "abc\r\nX-Injected: 1"},
                       {"X-Lf", "one\ntwo"},
                       {"Bad\r\nName", "v"},
                       {"X-Spaced", "  padded  "}};
    EXPECT_EQ(responseOf(sendAndWait(request)).statusCode, 200);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& wire = requests[0];
    EXPECT_EQ(headerIn(wire, "Authorization"), "");             // present and empty
    EXPECT_EQ(headerIn(wire, "X-Token"), "abcX-Injected: 1");    // one header, not two
    EXPECT_FALSE(headerIn(wire, "X-Injected"));
    EXPECT_EQ(headerIn(wire, "X-Lf"), "onetwo");
    EXPECT_EQ(headerIn(wire, "BadName"), "v");
    EXPECT_EQ(headerIn(wire, "X-Spaced"), "padded");
    EXPECT_FALSE(headerIn(wire, "Expect"));
    EXPECT_FALSE(headerIn(wire, "Content-Type")); // no type stated, none invented
    EXPECT_EQ(headerIn(wire, "Content-Length"), std::to_string(size));
    EXPECT_EQ(wire.substr(wire.find("\r\n\r\n") + 4), std::string(size, 'x'));
}

TEST_F(HTTPClientTest, ACallersContentTypeWinsOverTheBodysType)
{
    RawServer server(RawServer::Behaviour::answer);
    HTTPRequest request = get(server.url("/type"));
    request.method = HTTPMethod::post;
    request.body = dataFromString("{}");
    request.contentType = "application/x-www-form-urlencoded; charset=utf-8";
    request.headers = {{"content-type", "application/json"}};
    EXPECT_EQ(responseOf(sendAndWait(request)).statusCode, 200);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(headerIn(requests[0], "Content-Type"), "application/json");
    EXPECT_EQ(requests[0].find("x-www-form-urlencoded"), std::string::npos);
}

TEST_F(HTTPClientTest, RequestsWithoutAnAnswerAreErrors)
{
    SystemLogCapture log;
    RawServer silent(RawServer::Behaviour::closeWithoutAnswer);
    struct Case {
        std::string what;
        std::string url;
        int code;
    };
    for (const auto& c : {Case{"refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/", NSURLErrorCannotConnectToHost},
                          Case{"closed without answer", silent.url("/"), NSURLErrorNetworkConnectionLost},
                          Case{"malformed", "http://", NSURLErrorBadURL},
                          Case{"other scheme", "ftp://127.0.0.1/file", NSURLErrorBadURL}}) {
        SCOPED_TRACE(c.what);
        const auto error = errorOf(sendAndWait(get(c.url)));
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.description, errorDescription(c.code));
        // The transport's own account goes to the system log, before the outcome is delivered.
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines().back().find("[" + std::to_string(c.code) + "] curl error"), std::string::npos)
            << log.lines().back();
    }
}

TEST_F(HTTPClientTest, AnAnswerThatTakesTooLongTimesOut)
{
    LoopbackServer server;
    auto gate = server.makeGate();
    server.routes().Get("/slow", [gate](const httplib::Request&, httplib::Response& response) {
        gate->wait();
        response.set_content("late", "text/plain");
    });
    server.start();

    HTTPRequest request = get(server.url("/slow"));
    request.timeoutSeconds = 0.3;
    const auto error = errorOf(sendAndWait(request));
    EXPECT_EQ(error.code, NSURLErrorTimedOut);
    EXPECT_EQ(error.description, "The request timed out.");
    EXPECT_TRUE(gate->entered());

    // The test cap shortens the default minute, and never lengthens a shorter limit.
    HTTPClient::limitTimeoutForTesting(0.3);
    EXPECT_EQ(errorOf(sendAndWait(get(server.url("/slow")))).code, NSURLErrorTimedOut);
    HTTPClient::limitTimeoutForTesting(30);
    EXPECT_EQ(errorOf(sendAndWait(request)).code, NSURLErrorTimedOut);
    HTTPClient::limitTimeoutForTesting(0);
    gate->open();
}

// A kept connection that closes under a request makes libcurl send it again; a form must reach
// the server once, whatever happens to it.
TEST_F(HTTPClientTest, AFormIsSentOnceWhenItsConnectionClosesWithoutAnAnswer)
{
    DevServer server;
    ASSERT_GT(server.start(), 0);
    struct Case {
        HTTPMethod method;
        const char* name;
    };
    for (const auto& c : {Case{HTTPMethod::post, "POST"}, Case{HTTPMethod::put, "PUT"}}) {
        SCOPED_TRACE(c.name);
        server.clearReceived();
        server.script(c.name, "/form", Answer::envelope(200, "kept")); // keeps its connection open
        server.script(c.name, "/form", Answer::dropped());
        HTTPRequest request = get(server.baseURL() + "/form");
        request.method = c.method;
        ASSERT_TRUE(std::holds_alternative<HTTPResponse>(sendAndWait(request).value()));
        EXPECT_EQ(errorOf(sendAndWait(request)).code, NSURLErrorNetworkConnectionLost);
        EXPECT_EQ(server.received().size(), 2u) << "the dropped form was not sent again";
    }
}

// A test's reset forgets the main queue; an outcome waiting there will never be handed over, so
// its request no longer counts as in flight (or every later idle wait would time out), and its
// completion is let go of. That holds also for a completion that keeps the request's own token
// (as a loader keeps the request with its job), and for a cancellation waiting there.
TEST_F(HTTPClientTest, AnOutcomeForgottenWithTheMainQueueEndsTheRequest)
{
    DevServer server;
    ASSERT_GT(server.start(), 0);
    struct Case {
        const char* name;
        bool completionKeepsToken;
        bool cancelled;
    };
    for (const Case& c : {Case{"answer", false, false}, Case{"answer, token kept", true, false},
                          Case{"cancellation, token kept", true, true}}) {
        SCOPED_TRACE(c.name);
        server.script("GET", "/page", Answer::envelope(200));
        ASSERT_TRUE(noEarlierRequestInFlight());
        bool completed = false;
        auto keeper = std::make_shared<std::shared_ptr<Cancellable>>();
        const std::weak_ptr<std::shared_ptr<Cancellable>> kept = keeper;
        const auto queued = RunLoop::main().pendingWork();
        auto token = HTTPClient::shared().send(get(server.baseURL() + "/page"), [&completed, keeper](HTTPResult) {
            completed = true;
            keeper->reset();
        });
        if (c.completionKeepsToken) {
            *keeper = token;
        }
        keeper.reset();
        if (c.cancelled) {
            token->cancel();
        }
        token.reset();
        EXPECT_EQ(HTTPClient::shared().requestsInFlight(), 1u);
        // The outcome is posted without the main queue being run.
        const auto deadline = std::chrono::steady_clock::now() + kRealTimeBoundDuration;
        while (RunLoop::main().pendingWork() == queued && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_GT(RunLoop::main().pendingWork(), queued);
        RunLoop::main().reset();
        EXPECT_EQ(HTTPClient::shared().requestsInFlight(), 0u);
        EXPECT_FALSE(completed);
        EXPECT_TRUE(kept.expired()) << "the completion and what it held are gone";
    }
}

TEST_F(HTTPClientTest, CompletionsRunOnTheMainThreadInAnswerOrder)
{
    LoopbackServer server;
    auto gate = server.makeGate();
    server.routes().Get("/slow", [gate](const httplib::Request&, httplib::Response& response) {
        gate->wait();
        response.set_content("slow", "text/plain");
    });
    server.routes().Get("/fast", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("fast", "text/plain");
    });
    server.start();

    std::vector<std::string> answers;
    std::atomic<bool> offMain{false};
    auto record = [&](HTTPResult result) {
        offMain = offMain || !Thread::isMainThread();
        answers.push_back(stringFromData(std::get<HTTPResponse>(result).body));
    };
    HTTPClient::shared().send(get(server.url("/slow")), record);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return gate->entered(); }, kWait));
    HTTPClient::shared().send(get(server.url("/fast")), record);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return answers.size() == 1; }, kWait));
    gate->open();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return answers.size() == 2; }, kWait));

    EXPECT_EQ(answers, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_FALSE(offMain);
}

TEST_F(HTTPClientTest, CancelGivesCancelledOnceAndDropsTheTransfer)
{
    RawServer server(RawServer::Behaviour::holdUntilClientCloses);
    std::vector<int> codes;
    auto request = HTTPClient::shared().send(get(server.url("/held")), [&](HTTPResult result) {
        const auto* error = std::get_if<HTTPError>(&result);
        codes.push_back(error ? error->code : std::get<HTTPResponse>(result).statusCode);
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !server.requests().empty(); }, kWait));
    EXPECT_FALSE(request->isCancelled());

    request->cancel();
    request->cancel();
    EXPECT_TRUE(request->isCancelled());
    EXPECT_TRUE(codes.empty()); // delivered on the main queue, never inside cancel()
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !codes.empty() && server.clientClosed(); }, kWait));

    // A later request completes after anything the cancelled one could still have produced.
    RawServer other(RawServer::Behaviour::answer);
    EXPECT_EQ(responseOf(sendAndWait(get(other.url("/after")))).statusCode, 200);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(codes, (std::vector<int>{NSURLErrorCancelled}));
}

TEST_F(HTTPClientTest, CancelBeforeStartOrAfterTheAnswer)
{
    RawServer server(RawServer::Behaviour::answer);

    std::vector<int> early;
    auto cancelledAtOnce = HTTPClient::shared().send(get(server.url("/early")), [&](HTTPResult result) {
        early.push_back(std::holds_alternative<HTTPError>(result) ? std::get<HTTPError>(result).code : 0);
    });
    cancelledAtOnce->cancel();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !early.empty(); }, kWait));

    std::vector<int> late;
    auto answered = HTTPClient::shared().send(get(server.url("/late")), [&](HTTPResult result) {
        late.push_back(std::holds_alternative<HTTPResponse>(result) ? std::get<HTTPResponse>(result).statusCode : -1);
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !late.empty(); }, kWait));
    answered->cancel();

    // A request after both is answered after anything either could still have produced.
    EXPECT_EQ(responseOf(sendAndWait(get(server.url("/after")))).statusCode, 200);
    EXPECT_EQ(early, (std::vector<int>{NSURLErrorCancelled}));
    EXPECT_EQ(late, (std::vector<int>{200}));
}

TEST_F(HTTPClientTest, CancelWinsOverAnAnswerNotYetDelivered)
{
    RawServer server(RawServer::Behaviour::answer);
    ASSERT_TRUE(noEarlierRequestInFlight());
    ASSERT_EQ(RunLoop::main().pending(), 0u);
    std::vector<int> codes;
    std::size_t inFlightInCompletion = 0;
    auto request = HTTPClient::shared().send(get(server.url("/raced")), [&](HTTPResult result) {
        codes.push_back(std::holds_alternative<HTTPError>(result) ? std::get<HTTPError>(result).code : 0);
        inFlightInCompletion = HTTPClient::shared().requestsInFlight();
    });
    // Wait, without running the main queue, until the answer is queued for delivery there.
    const auto bound = std::chrono::steady_clock::now() + kRealTimeBoundDuration;
    while (RunLoop::main().pending() == 0 && std::chrono::steady_clock::now() < bound) {
        std::this_thread::yield();
    }
    ASSERT_EQ(RunLoop::main().pending(), 1u);

    // Answered on the wire but not handed over: still in flight.
    EXPECT_EQ(HTTPClient::shared().requestsInFlight(), 1u);

    request->cancel();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(codes, (std::vector<int>{NSURLErrorCancelled}));
    // Counted down once, after its one completion, though two outcomes were queued.
    EXPECT_EQ(inFlightInCompletion, 1u);
    EXPECT_EQ(HTTPClient::shared().requestsInFlight(), 0u);
}

TEST_F(HTTPClientTest, TLSNeedsATrustedCertificate)
{
    const auto certificate = home() / "loopback.pem";
    auto server = LoopbackServer::tls(certificate);
    server->routes().Get("/secure", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("secret", "text/plain");
    });
    server->start();

    const auto untrusted = errorOf(sendAndWait(get(server->url("/secure"))));
    EXPECT_EQ(untrusted.code, NSURLErrorSecureConnectionFailed);

    HTTPRequest trusted = get(server->url("/secure"));
    trusted.caFile = certificate.string();
    const auto response = responseOf(sendAndWait(trusted));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(stringFromData(response.body), "secret");
}

TEST_F(HTTPClientTest, ABodyIsTakenUpToItsCapCountedAfterDecodingAndTheTransferStopsThere)
{
    LoopbackServer server;
    server.routes().Get("/bytes", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(5000, 'b'), "application/octet-stream");
    });
    server.start();
    // A few hundred bytes on the wire for every MiB it inflates to, without end.
    const auto endless = endlessGzip("application/octet-stream", "<p>endless</p>");
    RawServer bomb(RawServer::Behaviour::repeatUntilClientCloses, endless.head, endless.block);

    struct Case {
        std::string url;
        std::size_t cap;
        std::size_t kept;
        bool truncated;
    };
    for (const auto& c : {Case{server.url("/bytes"), 1000, 1000, true}, Case{server.url("/bytes"), 5000, 5000, false},
                          Case{bomb.url("/"), 256 * 1024, 256 * 1024, true},
                          Case{bomb.url("/"), HTTPRequest::defaultMaxBodyBytes, HTTPRequest::defaultMaxBodyBytes, true}}) {
        SCOPED_TRACE(c.url + " " + std::to_string(c.cap));
        HTTPRequest request = get(c.url);
        request.maxBodyBytes = c.cap;
        const auto response = responseOf(sendAndWait(request));
        EXPECT_EQ(response.statusCode, 200);
        EXPECT_EQ(response.body.size(), c.kept);
        EXPECT_EQ(response.truncated, c.truncated);
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return bomb.clientClosed(); }, kRealTimeBound)) << "the transfer went on";
}

} // namespace

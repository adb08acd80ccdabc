#pragma once
// Loopback servers for the net tests (127.0.0.1 only) and a bounded wait for one outcome.
//
// - LoopbackServer: a cpp-httplib server (or its TLS variant with a fresh self-signed
//   certificate) on a free port. Routes are added before start(). Gates made by the server
//   hold a handler until the test opens them; the server opens them all before it stops.
// - RawServer: a bare socket server for what a library server hides: the request exactly as it
//   came over the wire, a connection closed without an answer, a client that hangs up.
#include "platform/foundation/Clock.hpp"
#include "platform/net/HTTPClient.hpp"
#include "tests/support/ClosedPort.hpp"
#include "tests/support/RealTimeBound.hpp"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace net_test {

constexpr TimeInterval kWait = kRealTimeBound; // bound for a loopback answer; never reached when correct

// Holds a handler until opened; entered() tells the test that the handler is waiting.
class Gate {
public:
    void wait();
    void open();
    bool entered() const { return entered_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    std::atomic<bool> entered_{false};
};

class LoopbackServer {
public:
    LoopbackServer(); // plain HTTP
    // HTTPS with a new self-signed certificate for 127.0.0.1, written as PEM to `certificateFile`.
    static std::unique_ptr<LoopbackServer> tls(const std::filesystem::path& certificateFile);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& routes();
    std::shared_ptr<Gate> makeGate();
    void start();
    int port() const { return port_; }
    std::string url(std::string_view path) const;

private:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server, bool secure);

    std::unique_ptr<httplib::Server> server_;
    bool secure_ = false;
    int port_ = 0;
    std::thread thread_;
    std::mutex gatesMutex_;
    std::vector<std::shared_ptr<Gate>> gates_;
};

class RawServer {
public:
    enum class Behaviour {
        answer,                // reads the request, sends `answer`, closes
        closeWithoutAnswer,    // reads the request head, closes
        holdUntilClientCloses, // reads the request head, waits for the client to hang up
        repeatUntilClientCloses, // reads the request head, sends `answer`, then `repeated` again
                                 // and again until the client hangs up
    };
    explicit RawServer(Behaviour behaviour,
                       std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok",
                       std::string repeated = "");
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    int port() const { return port_; }
    std::string url(std::string_view path) const;
    // Each request as received: head and body.
    std::vector<std::string> requests() const;
    bool clientClosed() const { return clientClosed_; }

private:
    void serve();

    Behaviour behaviour_;
    std::string answer_;
    std::string repeated_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connection_{-1};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> clientClosed_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// An answer of `type` whose gzip body never ends, for RawServer::repeatUntilClientCloses: the
// head with the gzip header, then a block that inflates to `text` repeated up to 1 MiB (a few
// hundred bytes on the wire), to be sent again and again.
struct EndlessGzip {
    std::string head;
    std::string block;
};
EndlessGzip endlessGzip(std::string_view type, std::string_view text);

// Sends the request and pumps the main run loop until the outcome arrives (bounded by kWait).
// nullopt if it did not arrive.
std::optional<HTTPResult> sendAndWait(HTTPRequest request);

// The response or error of a result, or a test failure and an empty value.
HTTPResponse responseOf(const std::optional<HTTPResult>& result);
HTTPError errorOf(const std::optional<HTTPResult>& result);

// The value of the first header `name` (any case) in a raw request or a header list.
std::optional<std::string> headerIn(const std::string& rawRequest, std::string_view name);
std::optional<std::string> headerIn(const HTTPHeaders& headers, std::string_view name);

} // namespace net_test

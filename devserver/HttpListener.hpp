#pragma once
// A small HTTP/1.1 server transport on the loopback interface: one thread accepts, one thread
// serves each connection (keep-alive, Content-Length and chunked bodies, "Expect: 100-continue").
// It hands every request, with its headers exactly as received (order, case and empty values
// kept), to one responder, which may also decline to answer: the connection is then closed.
// An answer may ask to be delivered faultily (ResponseDelivery): cut in its body, dripped a few
// bytes at a time, or written twice.
//
// Whatever a client sends, the listener answers 400 (malformed), 408 (too slow) or 413 (too
// large) and closes that connection; a fault while serving one connection closes it with one
// system-log line and never reaches the others or the process.
#include "devserver/ResponseDelivery.hpp"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

struct HttpRequestMessage {
    std::string method;
    std::string target; // path and query, as sent
    std::string version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body; // de-chunked
};

struct HttpResponseMessage {
    int status = 200;
    std::string contentType;
    std::string body;
    // Anything but `whole` is a fault on purpose; an answer cut in its body closes the
    // connection after it.
    ResponseDelivery delivery = ResponseDelivery::whole;
};

struct HttpListenerLimits {
    // A request must arrive whole within this time from when its connection starts waiting for
    // it (an idle keep-alive connection is closed after it too); a stalled answer is given up
    // after it.
    std::chrono::milliseconds readTimeout{30000};
    // Connections served at once; one more is answered 503 and closed.
    std::size_t maxConnections = 128;
};

class HttpListener {
public:
    // Runs on the connection's thread; nullopt closes the connection without an answer.
    using Responder = std::function<std::optional<HttpResponseMessage>(const HttpRequestMessage&)>;

    explicit HttpListener(Responder responder, HttpListenerLimits limits = {});
    ~HttpListener(); // stops
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and starts accepting; the bound port, or -1 when
    // the port cannot be bound or the listener already runs.
    int start(int port);
    // Stops accepting, closes every connection and waits for their threads. A responder that is
    // still running must return first: whoever makes it wait must let it go before calling this.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace devserver

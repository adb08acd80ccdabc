#pragma once
// A small HTTP/1.1 server transport on the loopback interface: one thread accepts, one thread
// serves each connection (keep-alive, Content-Length and chunked bodies, "Expect: 100-continue").
// It hands every request, with its headers exactly as received (order, case and empty values
// kept), to one responder, which may also decline to answer: the connection is then closed.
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
};

class HttpListener {
public:
    // Runs on the connection's thread; nullopt closes the connection without an answer.
    using Responder = std::function<std::optional<HttpResponseMessage>(const HttpRequestMessage&)>;

    explicit HttpListener(Responder responder);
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

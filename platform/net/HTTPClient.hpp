#pragma once
// The HTTP client: every request goes out on one network thread (libcurl), and its outcome
// comes back on the main queue.
//
//     HTTPClient::shared().send(request, bindWeak(this, &Screen::handle)); // handle(HTTPResult)
#include "platform/net/HTTPTypes.hpp"

#include <functional>
#include <memory>

// A request in flight that can be called off.
class Cancellable {
public:
    virtual ~Cancellable();
    virtual void cancel() = 0;
    // Whether cancel() has been called.
    virtual bool isCancelled() const = 0;
};

class HTTPClient {
public:
    // The one client of the process; it and its thread live until the process ends.
    static HTTPClient& shared();

    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    // Sends the request off the main thread and hands the outcome to `completion` on the main
    // queue (DispatchQueue::main().async), exactly once. Every HTTP status is a response; only
    // a request without an answer (refused connection, time-out, DNS, TLS failure,
    // cancellation) is an HTTPError. Cancelling before the outcome arrives gives
    // {NSURLErrorCancelled, ...} once, and nothing else. Callable from any thread; outcomes
    // come in the order the answers arrive.
    std::shared_ptr<Cancellable> send(HTTPRequest request, std::function<void(HTTPResult)> completion);

private:
    struct Impl;

    HTTPClient();
    ~HTTPClient() = delete; // lives as long as the process, like the run loop

    Impl& impl_;
};

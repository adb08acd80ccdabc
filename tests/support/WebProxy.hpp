#pragma once
// The internet of the WebKit tests: an HTTP proxy on 127.0.0.1 that WebKit sends every request
// to (WebKitLoop::setProxyForTesting), answering each page by its whole address
// ("http://public.test/a.html") and recording every request as it came. An address it has no
// answer for gets 404, or, once forwardLocal() is on and it is on 127.0.0.1, goes to that port of
// this machine (a test's own server), whose answer comes back as it was.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class WebProxy {
public:
    struct Answer {
        int status = 200;
        std::string type = "text/html; charset=utf-8";
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        // The body is the start of an answer that never ends: the page is still loading.
        bool endless = false;
    };
    struct Request {
        std::string method;
        std::string url; // absolute, as the proxy is asked
        std::string body;
        std::string head; // its request line and header fields, as they came
    };

    WebProxy();
    ~WebProxy();
    WebProxy(const WebProxy&) = delete;
    WebProxy& operator=(const WebProxy&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(const std::string& url, Answer answer);
    void answer(const std::string& url, const std::string& html) { answer(url, Answer{200, "text/html; charset=utf-8", html, {}}); }
    // Addresses on 127.0.0.1 without an answer here go to the server on that port.
    void forwardLocal(bool on) { forwardLocal_ = on; }
    std::vector<Request> requests() const;
    // Requests whose address starts with `prefix`.
    std::vector<Request> requestsTo(const std::string& prefix) const;

private:
    void serve();
    void connection(int socket);
    // Sends the request (`head` as the proxy was asked) to the server on 127.0.0.1 and its whole
    // answer back on `socket`; false when no server answered.
    bool forward(int socket, const std::string& head, const Request& request);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> forwardLocal_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
    std::thread thread_;
};

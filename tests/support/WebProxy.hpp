#pragma once
// The internet of the WebKit tests: an HTTP proxy on 127.0.0.1 that WebKit sends every request
// to (WebKitLoop::setProxyForTesting), answering each page by its whole address
// ("http://public.test/a.html") and recording every request as it came. An address it has no
// answer for gets 404.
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
    };
    struct Request {
        std::string method;
        std::string url; // absolute, as the proxy is asked
        std::string body;
    };

    WebProxy();
    ~WebProxy();
    WebProxy(const WebProxy&) = delete;
    WebProxy& operator=(const WebProxy&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void answer(const std::string& url, Answer answer);
    void answer(const std::string& url, const std::string& html) { answer(url, Answer{200, "text/html; charset=utf-8", html, {}}); }
    std::vector<Request> requests() const;
    // Requests whose address starts with `prefix`.
    std::vector<Request> requestsTo(const std::string& prefix) const;

private:
    void serve();
    void connection(int socket);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<Request> requests_;
    std::vector<std::thread> connections_;
    std::thread thread_;
};

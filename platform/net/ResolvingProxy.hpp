#pragma once
// The HTTP proxy WebKit's network process sends every request of the app's pages through, on
// 127.0.0.1 at a port of the system's choosing, so that where a page's request goes is judged by
// the address it connects to, not by its host as written. Each request's name is resolved once,
// here; when any address it resolves to is local (LocalAddress.hpp: loopback, private networks,
// link-local...) the request is refused (a plain request's connection closed with no answer, as
// a server that cannot be reached; a CONNECT answered 403), unless its host and port as written are an
// origin of the app's own pages (allowOwnOrigin: the pages the app loads itself from a local host
// as written) and it is not sent by another origin's document (its Origin or Referer names a host
// that is not local). Else it connects to what was resolved, and nothing else: a name that
// resolves again to another address in between (rebinding) is not asked again.
// Every road goes through it: plain requests (one a connection: each is sent on, and its answer
// passed back, with "Connection: close"), WebSockets (an Upgrade request), and CONNECT tunnels
// for https and wss, whose host and port are judged likewise (what a tunnel carries is not read).
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <string>
#include <utility>
#include <vector>

class ResolvingProxy {
public:
    // The addresses a name resolves to, as text ("93.184.216.34", "::1"); none when it does not.
    using Resolver = std::function<std::vector<std::string>(const std::string& name)>;
    // The system's resolver (getaddrinfo).
    static std::vector<std::string> systemResolver(const std::string& name);

    // `ownOriginMark`: the secret a request to an origin of the app's own must carry (never
    // empty: with none, no such origin is reached). `upstream` ("http://127.0.0.1:port", tests
    // only): a proxy every request judged sound is sent on to as it was asked, in place of the
    // address it resolved to.
    explicit ResolvingProxy(std::string ownOriginMark, Resolver resolver = systemResolver, std::string upstream = {});
    ~ResolvingProxy();
    ResolvingProxy(const ResolvingProxy&) = delete;
    ResolvingProxy& operator=(const ResolvingProxy&) = delete;

    // "http://127.0.0.1:port", for WebKit's proxy settings; empty when it could not listen.
    std::string address() const;
    // An origin of the app's own pages: its host as written (lower case) and port, reached
    // though local. Thread-safe.
    void allowOwnOrigin(const std::string& host, int port);

private:
    struct Asked;
    void serve();
    void connection(int client);
    bool ownOrigin(const std::string& host, int port) const;
    // Why the request is refused ("" when it may go), and the addresses it goes to.
    std::string judge(const Asked& asked, std::vector<std::string>& addresses) const;

    std::string ownOriginMark_;
    Resolver resolver_;
    std::string upstream_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    int connections_ = 0;
    std::set<std::pair<std::string, int>> ownOrigins_;
    std::thread acceptor_;
};

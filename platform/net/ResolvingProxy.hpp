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
//
// It is the app's alone: a request without the proxy's credentials (the user kUser and a password
// made at random for each proxy, sent as Proxy-Authorization) is answered 407 with a Basic
// challenge, whoever sends it, so that no other local user relays through it. WebKit answers the
// challenge with them (WebKitLoop::answerProxyChallenge), on the same connection, and sends them
// with every request after; a challenged connection keeps its time for the head asked again.
//
// And it is bounded (Figures): a connection holds no thread until its head has come whole and
// carries the credentials (the heads are read on the acceptor's thread),
// a head must come within a few seconds of the accept and within 64 KiB, the connections
// waiting for theirs are at most so many (one more takes the place of the one waiting longest),
// and the requests, tunnels and WebSockets being relayed at once are at most so many (one more
// is answered 503). Nothing a client does ends the app: a thread that cannot be made refuses
// its connection, and while the process has no descriptor left the proxy accepts nothing for a
// moment (the longest waiting connection is let go) instead of spinning. A plain request whose
// client has gone ends: a server that never answers holds no place.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ResolvingProxy {
public:
    // The proxy's bounds: the connections whose head has not all come (one more takes the place
    // of the one waiting longest), the time a head has from the accept, and the requests, tunnels
    // and WebSockets relayed at once (one more is answered 503; WebKit keeps some 200 WebSockets
    // at most and a few connections a host). `clock`: what the proxy reads the time from (none:
    // the steady clock).
    struct Figures {
        std::size_t waitingHeads = 256;
        std::chrono::milliseconds headTime{5000};
        std::size_t relays = 512;
        std::function<std::chrono::steady_clock::time_point()> clock = {};
    };
    // Tests: the figures of the proxies made from now on (Figures{}: the proxy's own again).
    static void setFiguresForTesting(Figures figures);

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
    // The Proxy-Authorization the proxy takes ("Basic ..."), for a client of the app's own.
    std::string authorization() const;
    // Its credentials apart: the user kUser, and its password (for a client that is challenged).
    static constexpr const char* kUser = "vorlix";
    const std::string& password() const { return password_; }
    int port() const { return port_; }
    // An origin of the app's own pages: its host as written (lower case) and port, reached
    // though local. Thread-safe.
    void allowOwnOrigin(const std::string& host, int port);
    // Every proxy's requests let go to the origin (host as written, port) are sent through the
    // Unix-domain socket at `socketPath` instead of the network (and before any upstream): the
    // line of the app's own peer's pages, which no other local client reaches, so the origin's
    // port needs no listener. While no socket answers there, such a request fails as one whose
    // server cannot be reached; it never goes over the network instead. An empty `socketPath`
    // forgets the origin. Thread-safe.
    static void reachThroughSocket(const std::string& host, int port, const std::string& socketPath);

    // Connections being relayed now (their requests, tunnels, WebSockets). Thread-safe.
    std::size_t relaying() const;

private:
    struct Asked;
    void serve();
    // Answers a head without the credentials 407; whether its connection is kept for the next.
    bool challenge(int client, std::string_view head) const;
    // Hands a connection whose head has come with the credentials to a thread of its own, or
    // refuses it.
    void take(int client, std::string bytes, std::size_t headEnd);
    void connection(int client, const std::string& buffer, std::size_t headEnd);
    bool ownOrigin(const std::string& host, int port) const;
    // Whether the head carries the proxy's credentials.
    bool authorized(std::string_view head) const;
    // Why the request is refused ("" when it may go), and the addresses it goes to.
    std::string judge(const Asked& asked, std::vector<std::string>& addresses) const;

    std::string ownOriginMark_;
    std::string password_;
    Figures figures_;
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

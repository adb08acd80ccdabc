#pragma once
// A small HTTP/1.1 server transport on the loopback interface (TCP), or on a Unix-domain socket
// of its owner's alone: one thread accepts, one thread serves each connection (keep-alive, Content-Length and chunked bodies, "Expect: 100-continue").
// It hands every request, with its headers exactly as received (order, case and empty values
// kept), to one responder, which may also decline to answer: the connection is then closed. An
// answer to HEAD is sent as its head alone, the body's Content-Length in it (the responder
// answers HEAD as it answers GET).
// An answer may ask to be delivered faultily (ResponseDelivery): cut in its body, dripped a few
// bytes at a time, or written twice.
//
// Whatever a client sends, the listener answers 400 (malformed), 408 (too slow), 413 (too
// large) or 503 (busy) and closes that connection; a fault while serving one connection closes
// it with one system-log line and never reaches the others or the process.
//
// No client of the TCP port holds the listener from others. A client is judged by its network as
// the sandbox judges it (NetworkBounds.hpp): an IPv4 /24, and the machine's loopback as one, so
// that hopping across 127.x buys nothing; every local client comes from the loopback, and a bound
// by network is shared by all of them, so what keeps a client served is that silent and stalled
// connections are shed for it:
// - a connection's first request head must arrive within headTimeout of its accept, a later
//   one's within headTimeout of its first byte (408; a connection silent since its accept is
//   just closed); an idle kept-alive connection waits readTimeout at most. Bytes that came in
//   time count, however late the connection's thread reads them (each read tells when its bytes
//   came: the system's receive time stamp);
// - a body must keep pace: minBodyBytesPerSecond over each headTimeout at least, judged over its
//   recent seconds (a head's time of bytes in each head's time since they last did; 408 once it
//   falls behind), so bytes sent early buy no stall later;
// - an answer whose sending makes no progress for sendStallTimeout (its client does not read)
//   ends its connection;
// - when the places are taken (maxConnections in all, or maxConnectionsPerAddress of the new
//   connection's network), a connection of those places whose responder is not running is
//   closed to make room, not the new one refused: one whose client has gone, else the oldest that
//   has sent nothing since its accept, else the one silent longest (no byte since its last
//   answer or the last of its slow bytes); one whose bytes wait to be read goes last. A
//   connection waiting for its client to read its answer holds no place. Only when every
//   responder runs is the new one refused (503);
// - the bodies being read from one network hold at most bodyBytesPerAddress of the budget; when
//   that share, or the budget, is full, the largest body being read (of that network, for its
//   share) that has stalled (its bytes came kStalledBody ago, ListenerFigures.hpp) is shed to
//   make room, or one that stalls within kShedWait, before a body is refused (503).
// The app reaches the peer it starts on a Unix-domain socket (startLocal) that no other user can
// open: a listener of its own, with its own places and budget, which nothing done to the TCP port
// reaches. Its connections all have the peer address kLocalSocketPeer.
//
// Memory is bounded by the limits below. A body is read from the socket straight into the one
// buffer the responder gets (no copy on the way; its address space is reserved whole, its pages
// touched only as its bytes arrive), and all bodies of the listener's requests count against one
// budget while anyone holds them, in flight or kept by the responder (BodyBudget.hpp): a body is
// charged 64 KiB at a time as its bytes arrive, so a body declared and not sent takes nothing,
// and one that would pass the budget is answered 503. By default a body is at most 8 MiB (413 past it: the largest request the
// app sends is a photo upload, a JPEG of quality 0.7, some 6 MiB at worst for a 12-megapixel
// photo) and all bodies together 256 MiB; with 128 connections, a head of 64 KiB each and a
// 16 KiB read buffer, the listener holds some 270 MiB of request bytes at most.
#include "devserver/http/ResponseDelivery.hpp"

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
    // De-chunked; shared by whoever holds it (never copied), and holding its share of the body
    // budget until the last holder lets go. Never null for a request the listener read.
    std::shared_ptr<const std::string> body;
    // The client's network address ("127.0.0.1"), kLocalSocketPeer on a Unix-domain socket, ""
    // when it cannot be told.
    std::string peer;
};

struct HttpResponseMessage {
    int status = 200;
    std::string contentType;
    std::string body;
    // Anything but `whole` is a fault on purpose; an answer cut in its body closes the
    // connection after it.
    ResponseDelivery delivery = ResponseDelivery::whole;
    // More header lines, in order; control characters are dropped, so none splits in two.
    std::vector<std::pair<std::string, std::string>> headers = {};
};

// The peer address of every connection of a Unix-domain socket: one client, the app.
inline constexpr const char* kLocalSocketPeer = "local";

struct HttpListenerLimits {
    // A request must arrive whole within this time from when its connection starts waiting for
    // it (an idle keep-alive connection is closed after it too).
    std::chrono::milliseconds readTimeout{30000};
    // A request's head (its line and headers) must arrive within this time from the accept (a
    // connection's first) or from its first byte (a later one), however slowly its bytes come
    // (408 after it); and a body's bytes are late after it (below).
    std::chrono::milliseconds headTimeout{5000};
    // A body's bytes must come at this rate at least, judged over each headTimeout: in every
    // headTimeout since they last did, headTimeout's worth of bytes at this rate (408 once they
    // fall behind). The app's largest body (a photo of some 6 MiB) comes within
    // a fraction of a second on loopback; a client that trickles its body is ended within
    // seconds instead of holding its place for the whole readTimeout.
    std::size_t minBodyBytesPerSecond = 64 * 1024;
    // Connections served at once; one more takes the place of the one silent longest, or is
    // answered 503 and closed when every one is busy answering.
    std::size_t maxConnections = 128;
    // Connections of one client network served at once (the machine's loopback is one), likewise:
    // one more from that network takes the place of one of that network's connections, so that
    // one network's connections leave room for everyone else's, and its new ones are served.
    std::size_t maxConnectionsPerAddress = 16;
    // The largest body of one request; a larger one is answered 413.
    std::size_t maxBodyBytes = 8 * 1024 * 1024;
    // The bytes of all bodies held at once; a request that would pass it is answered 503.
    std::size_t bodyBudget = 256 * 1024 * 1024;
    // The bytes of the bodies being read from one client network at once (a quarter of the
    // budget: 8 bodies at the largest); past it, a stalled body of the network is shed to make
    // room, or the request is answered 503.
    std::size_t bodyBytesPerAddress = 64 * 1024 * 1024;
    // An answer whose sending makes no progress for this long (its client does not read it) is
    // given up and its connection closed.
    std::chrono::milliseconds sendStallTimeout{5000};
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
    // Or binds a Unix-domain socket at `path` (mode 0600, in a folder of mode 0700 that the
    // caller made its own; one left by an ended run is replaced) and starts accepting; whether
    // it could (not when a running peer answers there, or the path is too long for a socket).
    // The socket is removed at stop.
    bool startLocal(const std::string& path);
    // Waits, at most `bound`, until `count` connections have been taken since start (served,
    // or refused); whether they have. For tests that must know their connections are in place.
    bool waitForAccepted(std::size_t count, std::chrono::milliseconds bound);
    // Waits, at most `bound`, until the bodies being read hold `bytes` of the budget at least;
    // whether they do. For tests that must know the budget is taken.
    bool waitForBodyBytes(std::size_t bytes, std::chrono::milliseconds bound);
    // Waits, at most `bound`, until the bodies being read that count as stalled (no byte for a
    // second: those a full budget may shed) hold `bytes` of it at least, every body being read
    // has stalled and none waits for room; whether they do. For tests that must know which body
    // a full budget sheds.
    bool waitForStalledBodyBytes(std::size_t bytes, std::chrono::milliseconds bound);
    // Stops accepting, closes every connection and waits for their threads. A responder that is
    // still running must return first: whoever makes it wait must let it go before calling this.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace devserver

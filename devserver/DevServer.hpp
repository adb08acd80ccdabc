#pragma once
// The local peer of the app's server, on 127.0.0.1 (and, for the app that starts it, on
// Unix-domain sockets of its own: startAppLine, startPagesLine; with reservePort, on those
// alone): it records every request, checks it
// against the app's server API (route, headers, enciphered body), and answers from, in order,
// a scripted answer queued for the route, a handler registered for it, the sandbox's own
// behaviour, or an envelope error saying that nothing was scripted. It never leaves a request
// waiting unless told to (Answer::hold). Paths under "/files/" are its pictures (Pictures.hpp):
// no scripted answer for one, they are answered from there, without the checks; so are its web
// pages (WebPages.hpp, ProgressPage.hpp, InvitationPage.hpp), at paths of no API route.
#include "devserver/http/Answer.hpp"
#include "devserver/http/HttpListener.hpp"
#include "devserver/http/ReceivedRequest.hpp"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devserver {
class Pictures;
class Sandbox;
} // namespace devserver

class DevServer {
public:
    struct Options {
        // Check every request and answer a faulty one with HTTP 400 {"problems":[...]} (or an
        // unknown route with 404), unless an answer is scripted for its route.
        bool validate = true;
        // How many of the latest requests received() keeps (older ones are dropped). The record
        // keeps the bodies of its latest requests up to a quarter of bodyBudget; older records
        // forget theirs (ReceivedRequest::forgetBody) and keep what was read from them.
        std::size_t receivedLimit = 1000;
        // The transport's bounds (HttpListener.hpp): the time for a request to arrive whole (an
        // idle connection is closed after it too), for its head from the accept or its first
        // byte, the least rate of a body, and the connections served at once, in all and from
        // one client network (one more takes the place of one of them that is silent).
        std::chrono::milliseconds readTimeout{30000};
        std::chrono::milliseconds headTimeout = devserver::HttpListenerLimits{}.headTimeout;
        std::size_t minBodyBytesPerSecond = devserver::HttpListenerLimits{}.minBodyBytesPerSecond;
        std::size_t maxConnections = 128;
        std::size_t maxConnectionsPerAddress = devserver::HttpListenerLimits{}.maxConnectionsPerAddress;
        // The largest body of one request (a larger one gets 413), and the bytes of all bodies
        // held at once, in flight or in the record (one that would pass it gets 503); on the TCP
        // port, the bodies being read from one network hold a quarter of it at most (and always
        // room for two of the largest).
        std::size_t maxBodyBytes = devserver::HttpListenerLimits{}.maxBodyBytes;
        std::size_t bodyBudget = devserver::HttpListenerLimits{}.bodyBudget;
        // An answer whose sending makes no progress for this long ends its connection.
        std::chrono::milliseconds sendStallTimeout = devserver::HttpListenerLimits{}.sendStallTimeout;
        // The SQLite file that keeps the sandbox's whole state across runs ("": in memory, for
        // tests). The pictures are kept beside it (picturesFolderBeside).
        std::string databasePath = {};
        // The file is opened read-only (Store.hpp): the sandbox answers what only reads and
        // refuses every change (Sandbox.hpp). For a data folder that cannot be written.
        bool readOnlyDatabase = false;
        // The clock the peer goes by (Sandbox::setClock): the system clock, or with this the
        // app's (appClockMilliseconds), so that the app's own peer keeps the time of the app it
        // serves, a journey's virtual clock included.
        bool followsAppClock = false;
        // The TCP port serves only the peer's web pages and pictures (GET and HEAD without a
        // body; no body's byte is read, any other request is answered 404 and closed), as the
        // line of its pages does (startPagesLine): the API is on the app's line alone.
        bool tcpServesPagesOnly = false;
    };
    using Handler = std::function<Answer(const ReceivedRequest&)>;

    DevServer();
    explicit DevServer(Options options);
    ~DevServer(); // stops
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port); the port, or -1 when it cannot be bound.
    int start(int port = 0);
    // Or takes 127.0.0.1:port (0: any free port) as the peer's name without listening there: its
    // address (baseURL) and its pictures' links keep the port's number, which no other program
    // can take while the peer runs, and no TCP client reaches it. The peer is then reached on its
    // lines alone (startAppLine, startPagesLine). The port, or -1 when it cannot be taken.
    int reservePort(int port = 0);
    // Also listens for the app alone, on a Unix-domain socket "peer.socket" in `folder` (held to
    // the one rule of a private folder, makeFolderPrivate in PrivateFolder.hpp: made, or narrowed,
    // to mode 0700, this user's own, reached through no folder another user can change), mode
    // 0600: a line no other user can open and no client of the TCP port reaches, with places and
    // a body budget of its own (Options' figures; its connections are all one client's). The
    // socket's path, or nothing when it cannot be made there (a folder that rule refuses or that
    // cannot be written, or a path too long for a socket). Call after start or reservePort.
    std::optional<std::string> startAppLine(const std::string& folder);
    // Also listens, likewise, on "pages.socket" in `folder`: a line that serves the peer's pages
    // and pictures alone (as a TCP port of pages only), for the app's proxy, which sends the web
    // pages' engine's requests for the peer's address there (ResolvingProxy::reachThroughSocket).
    std::optional<std::string> startPagesLine(const std::string& folder);
    // The socket of the app's line while it listens, or nothing.
    std::optional<std::string> appLinePath() const;
    // Lets held requests go unanswered, closes every connection and stops listening.
    void stop();
    int port() const;
    // Waits, at most `bound`, until the transport has taken `count` connections since start
    // (HttpListener::waitForAccepted); whether it has.
    bool waitForAccepted(std::size_t count, std::chrono::milliseconds bound);
    // Waits, at most `bound`, until the bodies being read on the TCP port hold `bytes` of its
    // budget (HttpListener::waitForBodyBytes); whether they do.
    bool waitForBodyBytes(std::size_t bytes, std::chrono::milliseconds bound);
    // Likewise for the bodies that count as stalled, those a full budget may shed
    // (HttpListener::waitForStalledBodyBytes).
    bool waitForStalledBodyBytes(std::size_t bytes, std::chrono::milliseconds bound);
    std::string baseURL() const; // "http://127.0.0.1:PORT"

    // Queues an answer for the next request of that method and path (first in, first out);
    // a scripted answer wins over everything, the checks included.
    void script(std::string method, std::string path, Answer answer);
    // Answers every request of that method and path that has no scripted answer (replaces an
    // earlier handler). Runs on a connection thread.
    void handle(std::string method, std::string path, Handler handler);

    // The latest requests (at most Options::receivedLimit), in arrival order.
    std::vector<ReceivedRequest> received() const;
    void clearReceived();
    // Waits, at most `timeout`, until `count` requests have arrived since the last
    // clearReceived() (those dropped by the limit count too); whether they have.
    bool waitForReceived(std::size_t count, std::chrono::milliseconds timeout) const;
    // Answers every request held so far.
    void releaseHeld();
    // Called with each request once it is recorded, on its connection's thread.
    void onRequest(std::function<void(const ReceivedRequest&)> observer);

    // Sandbox state: a new token for the account of `email` (created if need be), and revoking
    // a token so that the sandbox's user endpoints answer 402 to it.
    std::string issueToken(const std::string& email);
    void revokeToken(const std::string& token);
    // The sandbox itself, for seeding its cards, assets, rates and version record and reading
    // back what it holds.
    devserver::Sandbox& sandbox();
    // Why the database file could not be opened as the options ask (the state is then in
    // memory for this run), or nothing.
    std::optional<std::string> storeProblem();
    // The pictures it serves under "/files/", for storing uploads.
    devserver::Pictures& pictures();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

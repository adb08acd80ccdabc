#include "devserver/http/HttpListener.hpp"

#include "devserver/http/BodyBudget.hpp"
#include "devserver/http/ListenerFigures.hpp"
#include "devserver/http/RequestLog.hpp"
#include "devserver/http/RequestReader.hpp"
#include "devserver/service/NetworkBounds.hpp"
#include "platform/foundation/SystemLog.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

const char* reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The answer to a request the reader refused.
HttpResponseMessage refusal(RequestReader::Outcome outcome)
{
    using Outcome = RequestReader::Outcome;
    switch (outcome) {
    case Outcome::tooLarge: return {413, "text/plain", "request too large\n"};
    case Outcome::timedOut: return {408, "text/plain", "request timed out\n"};
    case Outcome::overBudget: return {503, "text/plain", "too many request bodies at once\n"};
    default: return {400, "text/plain", "malformed request\n"};
    }
}

// A header name or value as one line: control characters (CR and LF above all) dropped.
std::string withoutControls(std::string_view text)
{
    std::string line(text);
    std::erase_if(line, isControl);
    return line;
}

// The answer's bytes; `withBody` false for an answer to HEAD: the head GET would get, its
// Content-Length included, and no body.
std::string responseBytes(const HttpResponseMessage& response, bool keepAlive, bool withBody = true)
{
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.empty()) {
        out += "Content-Type: " + response.contentType + "\r\n";
    }
    for (const auto& [name, value] : response.headers) {
        out += withoutControls(name) + ": " + withoutControls(value) + "\r\n";
    }
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    if (withBody) out += response.body;
    return out;
}

// Sends the answer's bytes the way it asks (an answer to HEAD: its head alone, whole); false when
// the connection must close after it (the client went away, or the answer was cut on purpose).
bool deliver(int fd, const HttpResponseMessage& response, bool keepAlive, bool toHead)
{
    if (toHead) return sendAll(fd, responseBytes(response, keepAlive, false));
    const std::string bytes = responseBytes(response, keepAlive);
    switch (response.delivery) {
    case ResponseDelivery::whole:
        return sendAll(fd, bytes);
    case ResponseDelivery::cutMidBody:
        sendAll(fd, std::string_view(bytes).substr(0, bytes.size() - response.body.size() + response.body.size() / 2));
        return false;
    case ResponseDelivery::drip:
        for (std::size_t at = 0; at < bytes.size(); at += kDripBytes) {
            if (at > 0) std::this_thread::sleep_for(kDripPause);
            if (!sendAll(fd, std::string_view(bytes).substr(at, kDripBytes))) return false;
        }
        return true;
    case ResponseDelivery::twice:
        return sendAll(fd, bytes + bytes);
    }
    return false;
}

// Closes the sending side, then reads and drops what the client still sends (a bounded amount,
// for a bounded time) so that the answer just sent is not lost to a connection reset.
void drainAfterAnswer(int fd, std::chrono::milliseconds bound)
{
    ::shutdown(fd, SHUT_WR);
    const auto deadline = Clock::now() + std::min(bound, std::chrono::milliseconds(2000));
    std::size_t dropped = 0;
    char chunk[16 * 1024];
    while (dropped < 1024 * 1024) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return;
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left));
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return;
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        dropped += static_cast<std::size_t>(got);
    }
}

} // namespace

struct HttpListener::Impl {
    struct Connection {
        int fd = -1; // guarded by Impl::mutex; -1 once closed
        std::string peer; // the client's address
        // The client's network as the sandbox judges it (NetworkBounds.hpp): its IPv4 /24, the
        // machine's loopback as one, or the app's line. The bounds by client are by network, so a
        // client that hops across 127.x buys nothing.
        std::string network;
        std::thread thread;
        std::atomic<bool> finished{false};
        Clock::time_point accepted;
        // When bytes last came, or the connection was accepted or last answered (Clock's ticks):
        // the connection silent longest is shed first.
        std::atomic<Clock::rep> heard{0};
        // Guarded by Impl::mutex: while the responder runs the connection is busy, and never
        // shed (its answer's sending is not: a client that does not read holds no place). One
        // shed to make room is closed at once and answers nothing more.
        bool busy = false;
        bool shed = false;
        // Guarded by Impl::mutex: the budget's bytes the body being read holds (0 between
        // bodies); the network's bodies together stay within limits.bodyBytesPerAddress.
        std::size_t bodyHeld = 0;
        bool waitingForRoom = false; // guarded by Impl::mutex: in charge(), for the budget
    };

    explicit Impl(HttpListenerLimits limits) : limits(limits), budget(limits.bodyBudget) {}

    Responder responder;
    HttpListenerLimits limits;
    BodyBudget budget;
    std::mutex mutex;
    int listenFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    bool running = false;
    std::thread acceptThread;
    std::vector<std::shared_ptr<Connection>> connections;
    std::size_t accepted = 0; // connections taken since start, served or refused
    std::condition_variable acceptedChanged;
    std::condition_variable bodyLetGo; // a connection's body being read let go of its budget
    std::condition_variable bodiesChanged; // the bytes of the bodies being read changed
    std::string socketPath; // the Unix-domain socket listened on, removed at stop ("": TCP)

    // Listens on the bound socket and starts the accepting thread (under the mutex); false when
    // it cannot.
    bool startAccepting(int fd)
    {
        // Every read tells when its bytes came (RequestReader): asked of the listening socket, so
        // that bytes a client sends before its connection is accepted carry their time too (its
        // connections take the option over).
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &one, sizeof one);
        int pipeFds[2];
        if (::listen(fd, SOMAXCONN) != 0 || ::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
        listenFd = fd;
        wakeRead = pipeFds[0];
        wakeWrite = pipeFds[1];
        running = true;
        accepted = 0;
        acceptThread = std::thread([this] { acceptLoop(); });
        return true;
    }

    void acceptLoop()
    {
        for (;;) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents != 0) return;
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors or memory: wait a little (or for stop) instead of spinning.
                if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED) {
                    pollfd wake{wakeRead, POLLIN, 0};
                    ::poll(&wake, 1, 100);
                }
                continue;
            }
            const int one = 1;
            if (socketPath.empty()) ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // A send that makes no progress for this long fails: the answer is given up.
            timeval sendBound{static_cast<time_t>(limits.sendStallTimeout.count() / 1000),
                              static_cast<suseconds_t>(limits.sendStallTimeout.count() % 1000 * 1000)};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendBound, sizeof sendBound);
            if (!startServing(fd)) {
                refuse(fd);
            }
            {
                std::lock_guard lock(mutex);
                ++accepted;
            }
            acceptedChanged.notify_all();
        }
    }

    // Answers 503 and closes, without waiting for anything: this runs on the accepting thread.
    // What the client has sent so far is read first, so that the close does not reset the
    // connection under the answer.
    static void refuse(int fd)
    {
        static const std::string busy = responseBytes({503, "text/plain", "too many connections\n"}, false);
        ::send(fd, busy.data(), busy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::shutdown(fd, SHUT_WR);
        char dropped[16 * 1024];
        for (int reads = 0; reads < 4 && ::recv(fd, dropped, sizeof dropped, MSG_DONTWAIT) > 0; ++reads) {
        }
        ::close(fd);
    }

    // A thread for the connection; false when there are too many, in all or from its network,
    // and none of them can be shed, or no thread can be made.
    bool startServing(int fd)
    {
        const std::string peer = socketPath.empty() ? peerAddress(fd) : kLocalSocketPeer;
        const std::string network = clientNetwork(peer);
        std::lock_guard lock(mutex);
        reapFinished();
        const auto open = [this](const std::string* from) {
            return static_cast<std::size_t>(std::count_if(connections.begin(), connections.end(), [from](const auto& c) {
                return !c->shed && (!from || c->network == *from);
            }));
        };
        if (open(&network) >= limits.maxConnectionsPerAddress && !shedOne(&network)) return false;
        if (open(nullptr) >= limits.maxConnections && !shedOne(nullptr)) return false;
        try {
            auto connection = std::make_shared<Connection>();
            connection->fd = fd;
            connection->peer = peer;
            connection->network = network;
            connection->accepted = Clock::now();
            connection->heard = connection->accepted.time_since_epoch().count();
            connection->thread = std::thread([this, connection] { serve(*connection); });
            connections.push_back(std::move(connection));
            return true;
        } catch (const std::exception& e) {
            NSLog("devserver: cannot serve a new connection: %@", escapedForLog(e.what()));
            return false;
        }
    }

    // Makes room (under the mutex): of the connections whose responder is not running (of the
    // network `from` when given), one is closed; its thread ends by itself. In this order: one
    // whose client has gone (its place was free already); the oldest of those that have sent
    // nothing since their accept (a client that connects sends its head at once: holding a place
    // silent is what a flood does); else the one silent longest (idle, stalled, sending slowest,
    // or waiting for its client to read its answer). One whose bytes are waiting to be read is
    // not silent, however new: it goes last. So connections opened in a churn close none of a
    // client's that has begun its request. False when every one is busy answering.
    bool shedOne(const std::string* from)
    {
        std::shared_ptr<Connection> mute;    // silent since its accept, the oldest
        std::shared_ptr<Connection> longest; // silent longest of the others
        std::shared_ptr<Connection> heardNow;
        for (const auto& c : connections) {
            if (c->shed || c->busy || c->fd < 0 || (from && c->network != *from)) continue;
            int waiting = 0;
            pollfd state{c->fd, POLLRDHUP, 0};
            if (::ioctl(c->fd, FIONREAD, &waiting) == 0 && waiting > 0) {
                if (!heardNow) heardNow = c;
            } else if (::poll(&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
                shedConnection(*c); // its client has gone, and left nothing to read
                return true;
            } else if (c->heard.load() == c->accepted.time_since_epoch().count()) {
                if (!mute || c->accepted < mute->accepted) mute = c;
            } else if (!longest || c->heard.load() < longest->heard.load()) {
                longest = c;
            }
        }
        const auto& chosen = mute ? mute : longest ? longest : heardNow;
        if (!chosen) return false;
        shedConnection(*chosen);
        return true;
    }

    // Closes the connection under its thread (under the mutex): what it was sending is dropped.
    static void shedConnection(Connection& connection)
    {
        connection.shed = true;
        const linger drop{1, 0};
        ::setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &drop, sizeof drop);
        ::shutdown(connection.fd, SHUT_RDWR);
    }

    // Takes `bytes` more of the budget for the body `connection` is reading. Its network holds
    // at most limits.bodyBytesPerAddress of bodies being read. When its network's share is full,
    // the largest body of another connection of that network that has stalled (no byte came for
    // kStalledBody, and not itself waiting here) is shed and its bytes waited for; when the
    // budget is full, likewise of any network; one that stalls meanwhile goes the same way; and a
    // body that finds no room within kShedWait, or has no body being read that could make room,
    // is refused. So stalled bodies sent from a client's own address refuse none of its requests.
    // False when the bytes cannot be had.
    bool charge(Connection& connection, BodyBudget::Lease& lease, std::size_t bytes)
    {
        std::unique_lock lock(mutex);
        if (bytes > limits.bodyBytesPerAddress) return false;
        const auto networkFull = [this, &connection, bytes] {
            std::size_t held = 0;
            for (const auto& c : connections) {
                if (c->network == connection.network) held += c->bodyHeld;
            }
            return held > limits.bodyBytesPerAddress - bytes;
        };
        const auto deadline = Clock::now() + kShedWait;
        connection.waitingForRoom = true;
        bool room = true;
        for (;;) {
            const bool ownNetwork = networkFull();
            if (!ownNetwork && lease.grow(bytes)) break;
            const auto now = Clock::now();
            if (now >= deadline || connection.shed) {
                room = false;
                break;
            }
            std::shared_ptr<Connection> largest;
            auto nextStall = deadline;
            for (const auto& c : connections) {
                if (c.get() == &connection || !sheddableBody(*c)) continue;
                if (ownNetwork && c->network != connection.network) continue;
                const auto stalls = stallsAt(*c);
                if (stalls > now) {
                    nextStall = std::min(nextStall, stalls);
                } else if (!largest || c->bodyHeld > largest->bodyHeld) {
                    largest = c;
                }
            }
            if (largest) {
                shedConnection(*largest);
                bodyLetGo.wait_until(lock, deadline, [&largest] { return largest->bodyHeld == 0; });
            } else if (nextStall < deadline) {
                bodyLetGo.wait_until(lock, nextStall);
            } else {
                room = false; // no body being read could make room in time
                break;
            }
        }
        connection.waitingForRoom = false;
        if (room) connection.bodyHeld += bytes;
        bodiesChanged.notify_all();
        return room;
    }

    // Whether the connection reads a body that may be shed to make room (under the mutex): one
    // not shed already, and not itself waiting for room.
    static bool sheddableBody(const Connection& c)
    {
        return !c.shed && c.fd >= 0 && c.bodyHeld > 0 && !c.waitingForRoom;
    }

    // When the connection's body counts as stalled: kStalledBody after its bytes last came.
    static Clock::time_point stallsAt(const Connection& c)
    {
        return Clock::time_point(Clock::duration(c.heard.load())) + kStalledBody;
    }

    // The connection's body being read has let go of its bytes (handed on, or dropped).
    void bodyDone(Connection& connection)
    {
        {
            std::lock_guard lock(mutex);
            connection.bodyHeld = 0;
        }
        bodyLetGo.notify_all();
        bodiesChanged.notify_all();
    }

    // The bytes the bodies being read hold (under the mutex).
    std::size_t bodiesHeld() const
    {
        std::size_t held = 0;
        for (const auto& c : connections) held += c->bodyHeld;
        return held;
    }

    // Joins the threads of connections that have ended (their join is immediate).
    void reapFinished()
    {
        auto ended = std::partition(connections.begin(), connections.end(),
                                    [](const auto& c) { return !c->finished.load(); });
        for (auto it = ended; it != connections.end(); ++it) {
            (*it)->thread.join();
        }
        connections.erase(ended, connections.end());
    }

    // The network a client's address lies in, as the sandbox counts it: its IPv4 /24 or IPv6
    // /64, the machine's loopback as one; an address of no network (the app's line) is its own.
    static std::string clientNetwork(const std::string& address)
    {
        const auto networks = networksOf(address);
        return networks.size() > 1 ? networks[1].key : address;
    }

    // The client's address of the connection, as text; "" when it cannot be told.
    static std::string peerAddress(int fd)
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        char text[INET_ADDRSTRLEN] = {};
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET ||
            !::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) {
            return "";
        }
        return text;
    }

    // The connection's thread: nothing thrown while serving it goes further than here.
    void serve(Connection& connection)
    {
        int fd;
        std::string peer;
        Clock::time_point accepted;
        {
            std::lock_guard lock(mutex);
            fd = connection.fd;
            peer = connection.peer;
            accepted = connection.accepted;
        }
        try {
            serveRequests(connection, fd, peer, accepted);
        } catch (const std::exception& e) {
            NSLog("devserver: closed a connection after an error: %@", escapedForLog(e.what()));
        } catch (...) {
            NSLog("devserver: closed a connection after an unknown error");
        }
        std::lock_guard lock(mutex);
        ::shutdown(connection.fd, SHUT_RDWR);
        ::close(connection.fd);
        connection.fd = -1;
        connection.finished = true;
    }

    void serveRequests(Connection& connection, int fd, const std::string& peer, Clock::time_point accepted)
    {
        using Outcome = RequestReader::Outcome;
        RequestReader reader(
            fd, limits, budget,
            [this, &connection](BodyBudget::Lease& lease, std::size_t bytes) { return charge(connection, lease, bytes); },
            accepted, connection.heard);
        HttpRequestMessage message;
        for (;;) {
            const auto outcome = reader.next(message);
            bodyDone(connection);
            message.peer = peer;
            if (outcome == Outcome::closed) return;
            if (outcome != Outcome::request) {
                if (sendAll(fd, responseBytes(refusal(outcome), false))) {
                    drainAfterAnswer(fd, limits.readTimeout);
                }
                return;
            }
            if (!setBusy(connection, true)) return;
            const bool keepAlive = keepsAlive(message);
            const bool toHead = message.method == "HEAD";
            const auto response = responder(message);
            message = {}; // the body goes back to the budget once the responder lets go of it
            // Its answer may wait on the client to read it: the place is sheddable meanwhile.
            if (!response || !setBusy(connection, false)) return; // no answer: the connection just closes
            if (!deliver(fd, *response, keepAlive, toHead)) {
                if (response->delivery != ResponseDelivery::cutMidBody) abandon(fd);
                return;
            }
            if (!keepAlive) return;
        }
    }

    // An answer that could not be sent whole (its client stopped reading, or went): what is
    // still queued for it is dropped with the connection, not kept by the system.
    static void abandon(int fd)
    {
        const linger drop{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &drop, sizeof drop);
    }

    // Marks the connection busy answering, or waiting for its next request from now; false when
    // it was shed meanwhile (a request read as it was shed is not answered).
    bool setBusy(Connection& connection, bool busy)
    {
        std::lock_guard lock(mutex);
        if (connection.shed) return false;
        connection.busy = busy;
        connection.heard = Clock::now().time_since_epoch().count();
        return true;
    }
};

HttpListener::HttpListener(Responder responder, HttpListenerLimits limits) : impl_(std::make_unique<Impl>(limits))
{
    impl_->responder = std::move(responder);
}

HttpListener::~HttpListener()
{
    stop();
}

int HttpListener::start(int port)
{
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    if (d.running || port < 0 || port > 65535) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || !d.startAccepting(fd)) {
        ::close(fd);
        return -1;
    }
    return ntohs(address.sin_port);
}

bool HttpListener::startLocal(const std::string& path)
{
    Impl& d = *impl_;
    std::lock_guard lock(d.mutex);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (d.running || path.empty() || path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A socket left by a run that ended without stopping is taken over; one that still answers
    // belongs to a running peer, and is left to it.
    struct stat existing{};
    if (::lstat(path.c_str(), &existing) == 0) {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool answers = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0) ::close(probe);
        if (answers || !S_ISSOCK(existing.st_mode) || ::unlink(path.c_str()) != 0) {
            ::close(fd);
            return false;
        }
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // The folder is the caller's own (0700): the socket is made before its mode narrows, and
    // nobody else can reach it meanwhile.
    d.socketPath = path;
    if (::chmod(path.c_str(), 0600) != 0 || !d.startAccepting(fd)) {
        ::unlink(path.c_str());
        ::close(fd);
        d.socketPath.clear();
        return false;
    }
    return true;
}

bool HttpListener::waitForAccepted(std::size_t count, std::chrono::milliseconds bound)
{
    Impl& d = *impl_;
    std::unique_lock lock(d.mutex);
    return d.acceptedChanged.wait_for(lock, bound, [&d, count] { return d.accepted >= count; });
}

bool HttpListener::waitForBodyBytes(std::size_t bytes, std::chrono::milliseconds bound)
{
    Impl& d = *impl_;
    std::unique_lock lock(d.mutex);
    return d.bodiesChanged.wait_for(lock, bound, [&d, bytes] { return d.bodiesHeld() >= bytes; });
}

bool HttpListener::waitForStalledBodyBytes(std::size_t bytes, std::chrono::milliseconds bound)
{
    Impl& d = *impl_;
    std::unique_lock lock(d.mutex);
    const auto deadline = Clock::now() + bound;
    for (;;) {
        // Nothing tells of a body that stalls: the wait ends when the next one would. A body
        // still coming, or waiting for room (about to shed a stalled one), is not settled yet.
        const auto now = Clock::now();
        std::size_t stalled = 0;
        auto next = deadline;
        bool unsettled = false;
        for (const auto& c : d.connections) {
            unsettled = unsettled || (!c->shed && c->waitingForRoom);
            if (!Impl::sheddableBody(*c)) continue;
            const auto stalls = Impl::stallsAt(*c);
            if (stalls <= now) {
                stalled += c->bodyHeld;
            } else {
                unsettled = true;
                next = std::min(next, stalls);
            }
        }
        if (stalled >= bytes && !unsettled) return true;
        if (now >= deadline) return false;
        d.bodiesChanged.wait_until(lock, next);
    }
}

void HttpListener::stop()
{
    Impl& d = *impl_;
    {
        std::lock_guard lock(d.mutex);
        if (!d.running) return;
        d.running = false;
    }
    const char wake = 1;
    while (::write(d.wakeWrite, &wake, 1) < 0 && errno == EINTR) {
    }
    d.acceptThread.join();
    std::vector<std::shared_ptr<Impl::Connection>> connections;
    {
        std::lock_guard lock(d.mutex);
        for (const auto& connection : d.connections) {
            if (connection->fd >= 0) ::shutdown(connection->fd, SHUT_RDWR);
        }
        connections.swap(d.connections);
    }
    for (const auto& connection : connections) {
        connection->thread.join();
    }
    ::close(d.listenFd);
    ::close(d.wakeRead);
    ::close(d.wakeWrite);
    d.listenFd = d.wakeRead = d.wakeWrite = -1;
    if (!d.socketPath.empty()) {
        ::unlink(d.socketPath.c_str());
        d.socketPath.clear();
    }
}

} // namespace devserver

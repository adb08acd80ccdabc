// The app's resolving proxy, on its own road (no proxy after it, as in the running app): a
// request goes to the address its name resolved to, and only to a public one or to an origin of
// the app's own pages asked by none of another origin and let go by the app's web process
// extension (its mark, which goes no further).
#include "platform/net/ResolvingProxy.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A server on 127.0.0.1 that answers "ok" to whatever it is sent first (offering to keep the
// connection, and closing it), and keeps what it read.
class OneAnswerServer {
public:
    OneAnswerServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stopping_) {
                pollfd wait{listener_, POLLIN, 0};
                if (::poll(&wait, 1, 50) <= 0) {
                    continue;
                }
                const int client = ::accept(listener_, nullptr, nullptr);
                std::string head;
                char chunk[4096];
                while (head.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
                    if (got <= 0) {
                        break;
                    }
                    head.append(chunk, static_cast<std::size_t>(got));
                }
                {
                    std::lock_guard lock(mutex_);
                    heads_.push_back(head);
                }
                // A body told by its length is read before the answer.
                const auto length = head.find("Content-Length: ");
                const std::size_t bodySize = length == std::string::npos ? 0 : std::stoul(head.substr(length + 16));
                std::string body = head.substr(head.find("\r\n\r\n") + 4);
                while (body.size() < bodySize) {
                    const ssize_t got = ::recv(client, chunk, sizeof chunk, 0);
                    if (got <= 0) {
                        break;
                    }
                    body.append(chunk, static_cast<std::size_t>(got));
                }
                {
                    std::lock_guard lock(mutex_);
                    bodies_.push_back(body);
                }
                const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\nok";
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
                ::close(client);
            }
        });
    }
    ~OneAnswerServer()
    {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }
    std::vector<std::string> heads() const
    {
        std::lock_guard lock(mutex_);
        return heads_;
    }
    std::vector<std::string> bodies() const
    {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
    std::vector<std::string> bodies_;
    std::thread thread_;
};

int portOf(const ResolvingProxy& proxy)
{
    const std::string address = proxy.address();
    return std::stoi(address.substr(address.rfind(':') + 1));
}

// A new connection to the proxy's port, or -1.
int connectToProxy(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(socket);
        return -1;
    }
    timeval limit{30, 0}; // a proxy that stalls fails the case instead of holding the test
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return socket;
}

// `text` as a client of the app's sends it: with the proxy's credentials after its first line.
std::string credentialed(const ResolvingProxy& proxy, const std::string& text)
{
    const auto line = text.find("\r\n");
    return line == std::string::npos ? text
                                     : text.substr(0, line + 2) + "Proxy-Authorization: " + proxy.authorization() + "\r\n" +
                                           text.substr(line + 2);
}

// Sends `text` to the proxy as it is, then `tunnelled` once the proxy has answered a CONNECT, or,
// for a request with a body, `body` once `server` has read the request's head; returns all the
// proxy sent back until it closed.
std::string send(const ResolvingProxy& proxy, const std::string& text, const std::string& tunnelled = {},
                 const OneAnswerServer* server = nullptr, const std::string& body = {})
{
    const int socket = connectToProxy(portOf(proxy));
    if (socket < 0) {
        return {};
    }
    const auto headsBefore = server ? server->heads().size() : 0;
    ::send(socket, text.data(), text.size(), MSG_NOSIGNAL);
    if (server) {
        for (int waited = 0; server->heads().size() == headsBefore && waited < 2000; ++waited) {
            ::poll(nullptr, 0, 5); // the server reads the head on its own thread, in real time
        }
        ::send(socket, body.data(), body.size(), MSG_NOSIGNAL);
    }
    std::string answer;
    char chunk[4096];
    bool sentTunnelled = tunnelled.empty();
    for (;;) {
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        if (got <= 0) {
            break;
        }
        answer.append(chunk, static_cast<std::size_t>(got));
        if (answer.starts_with("HTTP/1.1 407 ") && answer.find("\r\n\r\n") != std::string::npos) {
            break; // the connection is kept for the request asked again
        }
        if (!sentTunnelled && answer.find("\r\n\r\n") != std::string::npos) {
            sentTunnelled = true;
            if (answer.starts_with("HTTP/1.1 200")) {
                ::send(socket, tunnelled.data(), tunnelled.size(), MSG_NOSIGNAL);
            }
        }
    }
    ::close(socket);
    return answer;
}

// The same, as the app's own client: with the proxy's credentials.
std::string ask(const ResolvingProxy& proxy, const std::string& text, const std::string& tunnelled = {},
                const OneAnswerServer* server = nullptr, const std::string& body = {})
{
    return send(proxy, credentialed(proxy, text), tunnelled, server, body);
}

std::string lower(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::vector<std::string> names(const std::string& name)
{
    if (name == "site.test" || name == "evil.test") {
        return {"127.0.0.1"};
    }
    if (name == "rebind.test") {
        return {"1.2.3.4", "127.0.0.1"};
    }
    return {};
}

TEST(ResolvingProxyTest, ARequestGoesOnlyToTheAppsOwnLocalOriginAsWrittenAndAskedByItself)
{
    OneAnswerServer server;
    const std::string port = std::to_string(server.port());
    ResolvingProxy proxy("s3cret", names);
    ASSERT_FALSE(proxy.address().empty());
    proxy.allowOwnOrigin("site.test", server.port());
    proxy.allowOwnOrigin("127.0.0.1", server.port());
    struct Case {
        std::string request;
        std::string tunnelled;
        std::string status; // the proxy's answer's first line, as far as it tells; "": no answer
        bool reached;
    };
    const std::string get = " HTTP/1.1\r\nHost: x\r\nProxy-Connection: keep-alive\r\n";
    const std::string marked = get + "X-Vorlix-Local: s3cret\r\n";
    for (const Case& c : {
             Case{"GET http://site.test:" + port + "/a?b" + marked + "\r\n", "", "HTTP/1.1 200 OK", true},
             Case{"GET http://127.0.0.1:" + port + "/a" + get + "x-vorlix-local: s3cret\r\nOrigin: http://127.0.0.1:" + port +
                      "\r\n\r\n",
                  "", "HTTP/1.1 200 OK", true},
             // Not let go by the app's extension (a worker's request): no mark, or another one.
             Case{"GET http://site.test:" + port + "/a" + get + "\r\n", "", "", false},
             Case{"GET http://site.test:" + port + "/a" + get + "X-Vorlix-Local: s3cre\r\n\r\n", "", "", false},
             Case{"GET http://site.test:" + port + "/a" + get + "X-Vorlix-Local: s3cret!\r\n\r\n", "", "", false},
             Case{"GET http://site.test:" + port + "/a" + get + "X-Vorlix-Local: \r\n\r\n", "", "", false},
             Case{"GET http://evil.test:" + port + "/" + marked + "\r\n", "", "", false},
             Case{"GET http://rebind.test:" + port + "/" + marked + "\r\n", "", "", false},
             Case{"GET http://127.0.0.1:" + port + "/a" + marked + "Origin: http://public.test\r\n\r\n", "", "", false},
             Case{"GET ws://site.test:" + port + "/s" + marked + "Upgrade: websocket\r\nOrigin: null\r\n\r\n", "", "", false},
             Case{"GET http://site.test:" + port + "/a" + marked + "Referer: http://public.test/\r\n\r\n", "", "", false},
             Case{"GET http://nowhere.test/" + get + "\r\n", "", "", false},
             Case{"GET /relative" + get + "\r\n", "", "", false},
             Case{"CONNECT evil.test:" + port + " HTTP/1.1\r\n\r\n", "GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 403", false},
             // A tunnel carries no mark the proxy can read.
             Case{"CONNECT site.test:" + port + " HTTP/1.1\r\nX-Vorlix-Local: s3cret\r\n\r\n", "GET /t HTTP/1.1\r\n\r\n",
                  "HTTP/1.1 403", false},
         }) {
        SCOPED_TRACE(c.request);
        const auto before = server.heads().size();
        const std::string answer = ask(proxy, c.request, c.tunnelled);
        EXPECT_TRUE(c.status.empty() ? answer.empty() : answer.starts_with(c.status)) << answer;
        if (c.reached && c.tunnelled.empty()) {
            // The connection ends with the answer, which says so.
            EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
            EXPECT_EQ(answer.find("keep-alive"), std::string::npos) << answer;
        }
        EXPECT_EQ(server.heads().size(), before + (c.reached ? 1 : 0));
    }
    // A plain request reaches the server as a server is asked it, to close after its answer.
    const auto heads = server.heads();
    ASSERT_FALSE(heads.empty());
    EXPECT_TRUE(heads[0].starts_with("GET /a?b HTTP/1.1\r\n")) << heads[0];
    EXPECT_NE(heads[0].find("\r\nConnection: close\r\n"), std::string::npos) << heads[0];
    EXPECT_EQ(heads[0].find("Proxy-Connection"), std::string::npos) << heads[0];
    for (const auto& head : heads) {
        EXPECT_EQ(lower(head).find("x-vorlix-local"), std::string::npos) << head; // the mark goes no further
    }
    // A body sent after its head, which the server waits for before it answers.
    const std::string answer = ask(proxy, "POST http://site.test:" + port + "/form HTTP/1.1\r\nX-Vorlix-Local: s3cret\r\nContent-Length: 5\r\n\r\n", {},
                                   &server, "q=tea");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200 OK")) << answer;
    EXPECT_EQ(server.bodies().back(), "q=tea");
}

// Every name is public (1.2.3.4): where the proxy sends what it lets through is `upstream`.
std::vector<std::string> publicNames(const std::string&)
{
    return {"1.2.3.4"};
}

std::string upstreamOf(int port)
{
    return "http://127.0.0.1:" + std::to_string(port);
}

// The threads of this process.
std::size_t threads()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// Whether the proxy has closed the connection (the client reads its end, with no answer).
bool closedUnanswered(int socket)
{
    char byte = 0;
    return ::recv(socket, &byte, 1, 0) == 0;
}

// The proxy is the app's alone: a request without its credentials, with wrong ones or another
// proxy's is answered 407 with a Basic challenge (which WebKit answers from the proxy's address)
// and goes nowhere, a CONNECT as a GET; with them it goes on, and they go no further.
TEST(ResolvingProxyTest, OnlyTheProxysOwnCredentialsGetARequestThrough)
{
    OneAnswerServer server;
    ResolvingProxy proxy("s3cret", publicNames, upstreamOf(server.port()));
    const ResolvingProxy other("s3cret", publicNames);
    const std::string right = proxy.authorization();
    ASSERT_TRUE(right.starts_with("Basic "));
    const std::string token = right.substr(6);
    ASSERT_NE(other.authorization(), right) << "a password of each proxy's own";
    struct Case {
        std::string authorization; // "": none
        bool through;
    };
    for (const std::string request : {"GET http://public.test/page HTTP/1.1\r\nHost: public.test\r\n",
                                      "CONNECT public.test:443 HTTP/1.1\r\nHost: public.test:443\r\n"}) {
        for (const Case& c : {
                 Case{"", false},
                 Case{"Basic", false},
                 Case{"Basic ", false},
                 Case{"Basic " + token.substr(0, token.size() - 4), false},
                 Case{"Basic " + token + "AAAA", false},
                 Case{"Bearer " + token, false},
                 Case{"Basic dm9ybGl4Og==", false}, // "vorlix:" with no password
                 Case{other.authorization(), false},
                 Case{right, true},
                 Case{"basic  " + token + " ", true},
             }) {
            SCOPED_TRACE(request + c.authorization);
            const auto before = server.heads().size();
            const std::string answer =
                send(proxy, request + (c.authorization.empty() ? "" : "Proxy-Authorization: " + c.authorization + "\r\n") + "\r\n");
            if (c.through) {
                EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
                ASSERT_EQ(server.heads().size(), before + 1);
                EXPECT_EQ(lower(server.heads().back()).find("proxy-authorization"), std::string::npos) << server.heads().back();
            } else {
                EXPECT_TRUE(answer.starts_with("HTTP/1.1 407 ")) << answer;
                EXPECT_NE(answer.find("\r\nProxy-Authenticate: Basic realm="), std::string::npos) << answer;
                EXPECT_EQ(server.heads().size(), before);
            }
        }
        // Asked again on the same connection with them, as WebKit asks, it goes on.
        const int socket = connectToProxy(portOf(proxy));
        const std::string first = request + "\r\n";
        const std::string again = credentialed(proxy, first);
        ::send(socket, first.data(), first.size(), MSG_NOSIGNAL);
        std::string answer;
        char chunk[4096];
        for (ssize_t got; answer.find("\r\n\r\n") == std::string::npos && (got = ::recv(socket, chunk, sizeof chunk, 0)) > 0;) {
            answer.append(chunk, static_cast<std::size_t>(got));
        }
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 407 ")) << answer;
        ::send(socket, again.data(), again.size(), MSG_NOSIGNAL);
        answer.clear();
        for (ssize_t got; (got = ::recv(socket, chunk, sizeof chunk, 0)) > 0;) {
            answer.append(chunk, static_cast<std::size_t>(got));
        }
        ::close(socket);
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
    }
}

// 3,000 connections that say nothing hold no thread of the app's and keep no request of the
// app's waiting: the proxy holds so many waiting for their heads (its bound, made small here),
// closing the one waiting longest for each new one, and an ordinary request goes as ever.
TEST(ResolvingProxyTest, SilentConnectionsAreHeldWithinTheProxysBound)
{
    OneAnswerServer server;
    ResolvingProxy::setFiguresForTesting({.waitingHeads = 16, .headTime = std::chrono::hours(1)});
    ResolvingProxy proxy("s3cret", publicNames, upstreamOf(server.port()));
    ResolvingProxy::setFiguresForTesting({});
    const std::size_t before = threads();
    std::vector<int> silent;
    for (int i = 0; i < 3000; ++i) {
        const int socket = connectToProxy(portOf(proxy));
        ASSERT_GE(socket, 0) << i;
        silent.push_back(socket);
    }
    // Taken after all of them.
    const std::string answer = ask(proxy, "GET http://public.test/a HTTP/1.1\r\nHost: public.test\r\n\r\n");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer;
    EXPECT_LE(threads(), before + 1) << "at most the request's own, ending";
    EXPECT_TRUE(closedUnanswered(silent.front())) << "the one waiting longest made room";
    EXPECT_TRUE(closedUnanswered(silent[silent.size() - 17]));
    for (const int socket : silent) {
        ::close(socket);
    }
}

// A head must come whole within the proxy's time from the accept (by the proxy's clock), and
// within 64 KiB: a silent connection, and one whose head stopped halfway, are closed once their
// time has passed; a longer head is closed unanswered and goes nowhere, however it arrives.
TEST(ResolvingProxyTest, AHeadMustComeWholeInTimeAndWithinItsBound)
{
    OneAnswerServer server;
    std::atomic<long long> now{0};
    ResolvingProxy::setFiguresForTesting({.headTime = std::chrono::seconds(5), .clock = [&now] {
                                              return std::chrono::steady_clock::time_point(std::chrono::milliseconds(now.load()));
                                          }});
    ResolvingProxy proxy("s3cret", publicNames, upstreamOf(server.port()));
    ResolvingProxy::setFiguresForTesting({});
    const int silent = connectToProxy(portOf(proxy));
    const int halfway = connectToProxy(portOf(proxy));
    ASSERT_GE(silent, 0);
    ASSERT_GE(halfway, 0);
    const std::string half = credentialed(proxy, "GET http://public.test/ HTTP/1.1\r\nHost: public.test\r\n");
    ::send(halfway, half.data(), half.size(), MSG_NOSIGNAL);
    // A request after them is answered while they wait (and the proxy has taken them by then).
    EXPECT_TRUE(ask(proxy, "GET http://public.test/b HTTP/1.1\r\nHost: public.test\r\n\r\n").starts_with("HTTP/1.1 200"));
    now = 5000;
    EXPECT_TRUE(closedUnanswered(silent));
    EXPECT_TRUE(closedUnanswered(halfway));
    ::close(silent);
    ::close(halfway);

    // Heads of 64 KiB, one byte more, and 80 KiB (in one piece and in two).
    const std::string start = credentialed(proxy, "GET http://public.test/c HTTP/1.1\r\nHost: public.test\r\n");
    const auto ofSize = [&](std::size_t size) {
        const std::string field = "X-Pad: ";
        return start + field + std::string(size - start.size() - field.size() - 4, 'p') + "\r\n\r\n";
    };
    struct Case {
        std::size_t size;
        bool through;
    };
    for (const Case& c : {Case{64 * 1024, true}, Case{64 * 1024 + 1, false}, Case{80 * 1024, false}}) {
        SCOPED_TRACE(c.size);
        const std::string head = ofSize(c.size);
        ASSERT_EQ(head.size(), c.size);
        const auto before = server.heads().size();
        const std::string answer = send(proxy, head);
        EXPECT_EQ(answer.starts_with("HTTP/1.1 200"), c.through) << answer.substr(0, 80);
        if (!c.through) {
            EXPECT_EQ(answer, "");
        }
        EXPECT_EQ(server.heads().size(), before + (c.through ? 1 : 0));
    }
}

// Requests, tunnels and WebSockets being relayed share one bound (made small here): one more is
// answered 503 at once; a plain request whose client has gone holds no place.
TEST(ResolvingProxyTest, RelaysAreBounded)
{
    // A server that takes connections (its queue) and never answers.
    const int mute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(mute, 16), 0);
    ASSERT_EQ(::getsockname(mute, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ResolvingProxy::setFiguresForTesting({.relays = 2});
    ResolvingProxy proxy("s3cret", publicNames, upstreamOf(ntohs(address.sin_port)));
    ResolvingProxy::setFiguresForTesting({});
    const auto waitForRelaying = [&](std::size_t count) {
        for (int waited = 0; proxy.relaying() != count && waited < 6000; ++waited) {
            ::poll(nullptr, 0, 5); // the proxy's threads start and end in real time
        }
        return proxy.relaying() == count;
    };
    // A plain request whose client goes ends with it, though its server never answers.
    const int plain = connectToProxy(portOf(proxy));
    const std::string get = credentialed(proxy, "GET http://public.test/e HTTP/1.1\r\n\r\n");
    ::send(plain, get.data(), get.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(waitForRelaying(1));
    ::close(plain);
    EXPECT_TRUE(waitForRelaying(0)) << proxy.relaying();

    const int tunnel = connectToProxy(portOf(proxy));
    const int socket = connectToProxy(portOf(proxy));
    const std::string connect = credentialed(proxy, "CONNECT public.test:443 HTTP/1.1\r\n\r\n");
    const std::string upgrade =
        credentialed(proxy, "GET ws://public.test/s HTTP/1.1\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n\r\n");
    ::send(tunnel, connect.data(), connect.size(), MSG_NOSIGNAL);
    ::send(socket, upgrade.data(), upgrade.size(), MSG_NOSIGNAL);
    ASSERT_TRUE(waitForRelaying(2));
    EXPECT_TRUE(ask(proxy, "GET http://public.test/d HTTP/1.1\r\n\r\n").starts_with("HTTP/1.1 503")) << "one more";
    ::close(tunnel);
    ::close(socket);
    ::close(mute);
}

} // namespace

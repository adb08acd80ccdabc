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

// Sends `text` to the proxy, then `tunnelled` once the proxy has answered a CONNECT, or, for a
// request with a body, `body` once `server` has read the request's head; returns all the proxy
// sent back until it closed.
std::string ask(const ResolvingProxy& proxy, const std::string& text, const std::string& tunnelled = {},
                const OneAnswerServer* server = nullptr, const std::string& body = {})
{
    const std::string address = proxy.address();
    const int port = std::stoi(address.substr(address.rfind(':') + 1));
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(socket, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(socket);
        return {};
    }
    timeval limit{30, 0}; // a proxy that stalls fails the case instead of holding the test
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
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

} // namespace

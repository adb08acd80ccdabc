#include "platform/net/ResolvingProxy.hpp"

#include "platform/net/AddressReach.hpp"
#include "platform/net/LocalAddress.hpp"
#include "platform/net/OwnOriginMark.hpp"
#include "platform/net/WaitingHeads.hpp"
#include "platform/security/Base64.hpp"
#include "platform/security/RandomBytes.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <map>
#include <system_error>

namespace {

// The most a request's head may hold.
constexpr std::size_t kLongestHead = 64 * 1024;
// How long a connection to an address may take to be made.
constexpr int kConnectSeconds = 15;
// How often a waiting connection looks whether the proxy is ending.
constexpr int kPollMilliseconds = 100;
// How long the proxy accepts nothing once the process has no descriptor left.
constexpr std::chrono::milliseconds kOutOfDescriptorsPause{100};

ResolvingProxy::Figures& figuresForTesting()
{
    static ResolvingProxy::Figures figures;
    return figures;
}

std::string hexOf(const Data& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const auto byte : bytes) {
        text += kDigits[static_cast<unsigned char>(byte) >> 4];
        text += kDigits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

// Sends a short answer without waiting for a client that does not read, and closes.
void answerAndClose(int client, std::string_view answer)
{
    ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(client);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool sendAll(int socket, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t sent = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// A connection to the address (written as text) at `port`, or -1.
int connectTo(const std::string& address, int port)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v6;
    } else {
        return -1;
    }
    const int socket = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        return -1;
    }
    timeval limit{kConnectSeconds, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit); // bounds connect() too
    if (::connect(socket, reinterpret_cast<sockaddr*>(&storage), length) != 0) {
        ::close(socket);
        return -1;
    }
    timeval none{0, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &none, sizeof none);
    return socket;
}

// ResolvingProxy::reachThroughSocket's origins and their sockets.
std::mutex pageLinesLock;
std::map<std::pair<std::string, int>, std::string> pageLines;

std::string pageLineOf(const std::string& host, int port)
{
    std::lock_guard lock(pageLinesLock);
    const auto found = pageLines.find({host, port});
    return found == pageLines.end() ? std::string() : found->second;
}

// A connection to the Unix-domain socket at `path`, or -1.
int connectToSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        return -1;
    }
    path.copy(address.sun_path, path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Whether `given` is the secret (never an empty one), in a time that tells nothing of where they
// differ.
bool sameSecret(std::string_view given, std::string_view secret)
{
    if (secret.empty() || given.size() != secret.size()) {
        return false;
    }
    unsigned char differ = 0;
    for (std::size_t at = 0; at < secret.size(); ++at) {
        differ |= static_cast<unsigned char>(given[at] ^ secret[at]);
    }
    return differ == 0;
}

int defaultPort(const std::string& scheme)
{
    return scheme == "https" || scheme == "wss" ? 443 : 80;
}

// "host:port" or "[v6]:port" into its host (no brackets) and port; false when it is neither.
bool splitHostPort(std::string_view text, std::string& host, int& port)
{
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == text.size()) {
        return false;
    }
    std::string_view name = text.substr(0, colon);
    if (name.starts_with('[')) {
        if (!name.ends_with(']')) {
            return false;
        }
        name = name.substr(1, name.size() - 2);
    }
    const std::string digits(text.substr(colon + 1));
    if (name.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return false;
    }
    host = lower(std::string(name));
    port = std::atoi(digits.c_str());
    return port > 0 && port <= 65535;
}

// The head of a server's answer as the client is given it: with "Connection: close" (the
// connection ends with this answer, and the client must send no other on it).
std::string closingHead(std::string_view head)
{
    std::string passed;
    std::size_t at = 0;
    while (at < head.size()) {
        const std::size_t next = std::min(head.find("\r\n", at), head.size());
        const std::string line(head.substr(at, next - at));
        const std::string name = lower(line.substr(0, line.find(':')));
        if (at == 0 || (name != "connection" && name != "keep-alive" && name != "proxy-connection")) {
            passed += line + "\r\n";
        }
        at = next + 2;
    }
    return passed + "Connection: close\r\n\r\n";
}

// Copies what each side sends to the other until the server's side ends (or either fails), or
// the proxy ends. `closing`, for a plain request: the answer's head is given to the client as
// closingHead() makes it, and a client that ends its side has gone (no answer can reach it): the
// relay ends, and holds no place for a server that never answers. Else (a tunnel, a WebSocket)
// the client's end of sending is passed on, and the server's answer still read.
void relay(int client, int server, bool closing, const std::atomic<bool>& stopping)
{
    const bool plain = closing;
    bool clientSends = true;
    std::string head; // the answer's head while it is read, when `closing`
    char buffer[32768];
    while (!stopping) {
        pollfd waits[2] = {{client, static_cast<short>(clientSends ? POLLIN : 0), 0}, {server, POLLIN, 0}};
        if (::poll(waits, 2, kPollMilliseconds) < 0) {
            return;
        }
        if (waits[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return; // the server has said all it will
            }
            std::string_view data(buffer, static_cast<std::size_t>(got));
            if (closing) {
                head.append(data);
                const auto end = head.find("\r\n\r\n");
                if (end == std::string::npos && head.size() <= kLongestHead) {
                    continue;
                }
                if (end == std::string::npos) {
                    return;
                }
                closing = false;
                if (!sendAll(client, closingHead(std::string_view(head).substr(0, end)))) {
                    return;
                }
                data = std::string_view(head).substr(end + 4);
            }
            if (!sendAll(client, data)) {
                return;
            }
        }
        if (clientSends && (waits[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got < 0) {
                return;
            }
            if (got == 0 && plain) {
                return;
            }
            if (got == 0) {
                clientSends = false;
                ::shutdown(server, SHUT_WR);
            } else if (!sendAll(server, std::string_view(buffer, static_cast<std::size_t>(got)))) {
                return;
            }
        }
    }
}

// A refused request: a tunnel is refused by the proxy's answer (403, or 502 for a name with no
// address); a plain request gets none, its connection closed, so that it fails as one whose
// server cannot be reached (an answer of the proxy's would be taken for the server's page).
void refuse(int client, bool tunnel, int status)
{
    if (tunnel) {
        sendAll(client, "HTTP/1.1 " + std::to_string(status) + (status == 403 ? " Forbidden" : " Bad Gateway") +
                            "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
}

} // namespace

// A request as the proxy was asked it.
struct ResolvingProxy::Asked {
    std::string method;
    std::string target;  // as asked: "http://host:port/path" or, for CONNECT, "host:port"
    std::string version; // "HTTP/1.1"
    std::string host;    // as written, lower case, without brackets
    int port = 0;
    std::string path;    // origin-form ("/a?b"), for a plain request
    std::vector<std::pair<std::string, std::string>> fields;

    bool tunnel() const { return method == "CONNECT"; }
    const std::string* field(const std::string& name) const
    {
        for (const auto& [key, value] : fields) {
            if (lower(key) == name) {
                return &value;
            }
        }
        return nullptr;
    }

    // The head, its fields as given; `originForm`: the request line as a server is asked it.
    std::string head(bool originForm) const
    {
        // A WebSocket's and a tunnel's connection is theirs; a plain request's closes with its answer.
        const bool upgrade = field("upgrade") != nullptr || tunnel();
        std::string text = method + " " + (originForm ? path : target) + " " + version + "\r\n";
        for (const auto& [key, value] : fields) {
            const std::string name = lower(key);
            if (name.starts_with("proxy-") || name == "keep-alive" || (name == "connection" && !upgrade) ||
                name == lower(std::string(own_origin_mark::kHeader))) {
                continue;
            }
            text += key + ": " + value + "\r\n";
        }
        if (!upgrade) {
            text += "Connection: close\r\n";
        }
        return text + "\r\n";
    }

    // Reads the head; false when it is not a request this proxy can judge.
    static bool read(std::string_view text, Asked& asked)
    {
        const auto lineEnd = text.find("\r\n");
        const std::string_view line = text.substr(0, lineEnd);
        const auto first = line.find(' ');
        const auto second = line.rfind(' ');
        if (first == std::string_view::npos || second == first) {
            return false;
        }
        asked.method = std::string(line.substr(0, first));
        asked.target = std::string(line.substr(first + 1, second - first - 1));
        asked.version = std::string(line.substr(second + 1));
        std::size_t at = lineEnd;
        while (at != std::string_view::npos && at + 2 < text.size()) {
            const auto next = text.find("\r\n", at + 2);
            const std::string_view field = text.substr(at + 2, next == std::string_view::npos ? std::string_view::npos : next - at - 2);
            const auto colon = field.find(':');
            if (colon == std::string_view::npos) {
                return false;
            }
            std::string_view value = field.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
                value.remove_prefix(1);
            }
            asked.fields.emplace_back(std::string(field.substr(0, colon)), std::string(value));
            at = next;
        }
        if (asked.tunnel()) {
            return splitHostPort(asked.target, asked.host, asked.port);
        }
        const auto scheme = asked.target.find("://");
        if (scheme == std::string::npos) {
            return false;
        }
        const std::string name = lower(asked.target.substr(0, scheme));
        const auto pathAt = asked.target.find_first_of("/?#", scheme + 3);
        std::string authority = asked.target.substr(scheme + 3, pathAt == std::string::npos ? std::string::npos : pathAt - scheme - 3);
        if (const auto userInfo = authority.rfind('@'); userInfo != std::string::npos) {
            return false; // WebKit never sends a user name to a proxy; nothing to judge it by
        }
        const auto colon = authority.rfind(':');
        const auto bracket = authority.rfind(']');
        if (colon == std::string::npos || (bracket != std::string::npos && colon < bracket)) {
            authority += ":" + std::to_string(defaultPort(name));
        }
        asked.path = pathAt == std::string::npos ? "/" : asked.target.substr(pathAt);
        if (asked.path.starts_with('?')) {
            asked.path = "/" + asked.path;
        }
        return splitHostPort(authority, asked.host, asked.port);
    }
};

std::vector<std::string> ResolvingProxy::systemResolver(const std::string& name)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::vector<std::string> addresses;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) {
        return addresses;
    }
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* bytes = entry->ai_family == AF_INET
                                ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr)
                                : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        if ((entry->ai_family == AF_INET || entry->ai_family == AF_INET6) && inet_ntop(entry->ai_family, bytes, text, sizeof text)) {
            if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) {
                addresses.emplace_back(text);
            }
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

void ResolvingProxy::setFiguresForTesting(Figures figures)
{
    figuresForTesting() = std::move(figures);
}

ResolvingProxy::ResolvingProxy(std::string ownOriginMark, Resolver resolver, std::string upstream)
    : ownOriginMark_(std::move(ownOriginMark)), password_(hexOf(secureRandomBytes(16))), figures_(figuresForTesting()),
      resolver_(std::move(resolver)), upstream_(std::move(upstream))
{
    if (!figures_.clock) {
        figures_.clock = [] { return std::chrono::steady_clock::now(); };
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, SOMAXCONN) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0) {
            ::close(listener_);
        }
        listener_ = -1;
        return;
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { serve(); });
}

ResolvingProxy::~ResolvingProxy()
{
    stopping_ = true;
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [this] { return connections_ == 0; });
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

std::string ResolvingProxy::address() const
{
    return listener_ < 0 ? std::string() : "http://127.0.0.1:" + std::to_string(port_);
}

std::string ResolvingProxy::authorization() const
{
    return "Basic " + base64EncodedString(dataFromString(std::string(ResolvingProxy::kUser) + ":" + password_));
}

std::size_t ResolvingProxy::relaying() const
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(connections_);
}

void ResolvingProxy::allowOwnOrigin(const std::string& host, int port)
{
    std::lock_guard lock(mutex_);
    ownOrigins_.emplace(lower(host), port);
}

void ResolvingProxy::reachThroughSocket(const std::string& host, int port, const std::string& socketPath)
{
    std::lock_guard lock(pageLinesLock);
    if (socketPath.empty()) {
        pageLines.erase({lower(host), port});
    } else {
        pageLines[{lower(host), port}] = socketPath;
    }
}

bool ResolvingProxy::ownOrigin(const std::string& host, int port) const
{
    std::lock_guard lock(mutex_);
    return ownOrigins_.contains({host, port});
}

void ResolvingProxy::serve()
{
    WaitingHeads waiting(figures_.waitingHeads, figures_.headTime, kLongestHead);
    auto pausedUntil = std::chrono::steady_clock::time_point::min();
    std::vector<pollfd> waits;
    while (!stopping_) {
        const bool listening = figures_.clock() >= pausedUntil;
        waits.assign(1, pollfd{listening ? listener_ : -1, POLLIN, 0});
        waiting.watch(waits);
        if (::poll(waits.data(), waits.size(), kPollMilliseconds) < 0) {
            continue;
        }
        const auto now = figures_.clock();
        for (auto& arrived : waiting.read(waits, now)) {
            if (authorized(std::string_view(arrived.bytes).substr(0, arrived.headEnd))) {
                take(arrived.socket, std::move(arrived.bytes), arrived.headEnd);
            } else if (challenge(arrived.socket, std::string_view(arrived.bytes).substr(0, arrived.headEnd))) {
                // Asked again with the credentials (as WebKit asks), on the same connection and
                // within the time of its first head.
                waiting.add(arrived.socket, arrived.accepted, arrived.bytes.substr(arrived.headEnd));
            }
        }
        if (!listening || !(waits[0].revents & POLLIN)) {
            continue;
        }
        // What is ready, a bounded number at a time so that the waiting heads are read meanwhile.
        for (int taken = 0; taken < 64; ++taken) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client >= 0) {
                waiting.add(client, now);
                continue;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // No descriptor left: one is freed, and the listener left alone a moment.
                waiting.dropOldest();
                pausedUntil = now + kOutOfDescriptorsPause;
            }
            break;
        }
    }
}

bool ResolvingProxy::authorized(std::string_view head) const
{
    const std::string expected = authorization();
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos && at + 2 < head.size();) {
        const auto next = head.find("\r\n", at + 2);
        const std::string_view line = head.substr(at + 2, next == std::string_view::npos ? std::string_view::npos : next - at - 2);
        at = next;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || lower(std::string(line.substr(0, colon))) != "proxy-authorization") {
            continue;
        }
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        // The scheme's name in any case, the credentials exactly.
        const std::size_t scheme = std::string_view("Basic ").size();
        if (value.size() <= scheme || lower(std::string(value.substr(0, scheme))) != "basic ") {
            return false;
        }
        std::string_view credentials = value.substr(scheme);
        while (!credentials.empty() && credentials.front() == ' ') {
            credentials.remove_prefix(1);
        }
        return sameSecret(credentials, std::string_view(expected).substr(scheme));
    }
    return false;
}

bool ResolvingProxy::challenge(int client, std::string_view head) const
{
    // A request that sends a body would have it read as its next head: its connection ends.
    Asked asked;
    const bool read = Asked::read(head.substr(0, head.size() - 2), asked);
    const std::string* length = asked.field("content-length");
    const bool keep = read && !asked.field("transfer-encoding") && (!length || *length == "0");
    const std::string answer = std::string("HTTP/1.1 407 Proxy Authentication Required\r\n") +
                               "Proxy-Authenticate: Basic realm=\"vorlix\"\r\nContent-Length: 0\r\n" +
                               (keep ? "\r\n" : "Connection: close\r\n\r\n");
    if (keep && ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(answer.size())) {
        return true;
    }
    answerAndClose(client, answer);
    return false;
}

void ResolvingProxy::take(int client, std::string bytes, std::size_t headEnd)
{
    {
        std::lock_guard lock(mutex_);
        if (static_cast<std::size_t>(connections_) >= figures_.relays) {
            answerAndClose(client, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return;
        }
        ++connections_;
    }
    const auto ended = [this] {
        std::lock_guard lock(mutex_);
        --connections_;
        ended_.notify_all();
    };
    try {
        std::thread([this, client, bytes = std::move(bytes), headEnd, ended] {
            connection(client, bytes, headEnd);
            ::close(client);
            ended();
        }).detach();
    } catch (const std::system_error&) {
        // No thread can be made now (the process is at its bound): this connection is refused.
        answerAndClose(client, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        ended();
    }
}

std::string ResolvingProxy::judge(const Asked& asked, std::vector<std::string>& addresses) const
{
    addresses = isIPAddress(asked.host) ? std::vector<std::string>{asked.host} : resolver_(asked.host);
    if (addresses.empty()) {
        return "the name " + asked.host + " has no address";
    }
    const bool local = isLocalHost(asked.host) || std::any_of(addresses.begin(), addresses.end(), [](const std::string& address) {
                           return isLocalAddress(address);
                       });
    if (!local) {
        return {};
    }
    if (!ownOrigin(asked.host, asked.port)) {
        return asked.host + " is a local address";
    }
    // Only a request the app's extension let go (it judged the document that asked) carries the
    // mark: a worker's or a WebSocket's does not, and a tunnel's is inside it, unread.
    const std::string* mark = asked.field(lower(std::string(own_origin_mark::kHeader)));
    if (asked.tunnel() || !mark || !sameSecret(*mark, ownOriginMark_)) {
        return asked.host + " is a local address, asked by no page of the app's";
    }
    // The app's own origin, asked by a document of another (a WebSocket's Origin is always told).
    for (const char* name : {"origin", "referer"}) {
        if (const std::string* value = asked.field(name); value && !AddressReach::of(*value).local()) {
            return asked.host + " is a local address, asked from " + *value;
        }
    }
    return {};
}

void ResolvingProxy::connection(int client, const std::string& buffer, std::size_t headEnd)
{
    const std::size_t end = headEnd - 4;
    Asked asked;
    if (!Asked::read(std::string_view(buffer).substr(0, end + 2), asked)) {
        refuse(client, false, 403);
        return;
    }

    const std::string rest = buffer.substr(end + 4); // the body begun, or a tunnel's first bytes
    std::vector<std::string> addresses;
    if (const std::string why = judge(asked, addresses); !why.empty()) {
        refuse(client, asked.tunnel(), addresses.empty() ? 502 : 403);
        return;
    }
    int server = -1;
    std::string host;
    int port = 0;
    const std::string line = asked.tunnel() ? std::string() : pageLineOf(asked.host, asked.port);
    if (!line.empty()) {
        server = connectToSocket(line);
    } else if (!upstream_.empty()) {
        if (splitHostPort(std::string_view(upstream_).substr(upstream_.find("://") + 3), host, port)) {
            server = connectTo(host, port);
        }
    } else {
        for (const auto& address : addresses) {
            if ((server = connectTo(address, asked.port)) >= 0) {
                break;
            }
        }
    }
    if (server < 0) {
        refuse(client, asked.tunnel(), 502);
        return;
    }
    bool sent = true;
    if (!upstream_.empty() && line.empty()) {
        sent = sendAll(server, asked.head(false)) && sendAll(server, rest);
    } else if (asked.tunnel()) {
        sent = sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n") && sendAll(server, rest);
    } else {
        sent = sendAll(server, asked.head(true)) && sendAll(server, rest);
    }
    // A plain request's answer ends its connection; a tunnel's or a WebSocket's is the server's.
    const bool plain = !asked.tunnel() && !asked.field("upgrade");
    if (sent) {
        relay(client, server, plain, stopping_);
    }
    ::close(server);
}

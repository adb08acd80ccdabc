/*
 * Plays an HTTP proxy with one thread that accepts connections and one more for each connection,
 * which reads its requests in turn, records them and replies with a prepared answer, a forwarded
 * one or a 404. Waits for incoming data are short polls, so that the threads notice stopping_,
 * which the destructor sets before it joins them. mutex_ guards the answers, the recorded requests
 * and the list of connection threads, and is released before a reply is sent, so a test can add
 * answers and read requests while clients are connected.
 */
#include "tests/support/WebProxy.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Reads more of the connection into `buffer`; false once it is closed or the proxy stops.
bool readMore(int socket, std::string& buffer, const std::atomic<bool>& stopping)
{
    while (!stopping) {
        pollfd wait{socket, POLLIN, 0};
        // A bare recv would block for as long as the peer is silent, and the destructor's join
        // with it; 50 ms bounds that delay.
        const int ready = ::poll(&wait, 1, 50);
        if (ready < 0) {
            return false;
        }
        if (ready == 0) {
            continue;
        }
        char chunk[16384];
        const ssize_t got = ::recv(socket, chunk, sizeof chunk, 0);
        // 0 is the peer's orderly close and a negative value an error; what was read before stays
        // in `buffer`.
        if (got <= 0) {
            return false;
        }
        buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }
    return false;
}

std::string lower(std::string text)
{
    // The character is taken as unsigned because tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool sendAll(int socket, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // send may take only part of the data, so each turn goes on after what was sent.
        // MSG_NOSIGNAL makes a closed peer an error here rather than a SIGPIPE, which would end
        // the test program.
        const ssize_t wrote = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (wrote <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(wrote);
    }
    return true;
}

// The addresses forwardLocal() sends on.
constexpr std::string_view kLocal = "http://127.0.0.1:";

// A connection to the server on 127.0.0.1 at `port`, or -1.
int connectLocal(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return socket;
    }
    if (socket >= 0) {
        ::close(socket);
    }
    return -1;
}

} // namespace

WebProxy::WebProxy()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 64);
    // The port was left at 0, so the system picks a free one; getsockname reads it back for
    // address().
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because serve() polls listener_ at once.
    thread_ = std::thread([this] { serve(); });
}

WebProxy::~WebProxy()
{
    // The accepting thread is joined first, as it is the one that adds to connections_; after that
    // the list can be walked without the lock. The listener is closed once nothing polls it.
    stopping_ = true;
    thread_.join();
    for (auto& connection : connections_) {
        connection.join();
    }
    ::close(listener_);
}

void WebProxy::answer(const std::string& url, Answer answer)
{
    std::lock_guard lock(mutex_);
    // A second answer for the same address replaces the first, for requests looked up from then
    // on.
    answers_[url] = std::move(answer);
}

std::vector<WebProxy::Request> WebProxy::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<WebProxy::Request> WebProxy::requestsTo(const std::string& prefix) const
{
    std::vector<Request> found;
    // Walks a copy made under the lock, so new requests can be recorded meanwhile. rfind from
    // position 0 can match only at the start.
    for (auto& request : requests()) {
        if (request.url.rfind(prefix, 0) == 0) {
            found.push_back(request);
        }
    }
    return found;
}

bool WebProxy::forward(int socket, const std::string& head, const Request& request)
{
    // http://127.0.0.1:<port><path>
    const std::string rest = request.url.substr(kLocal.size());
    const auto slash = rest.find('/');
    const int port = std::atoi(rest.substr(0, slash).c_str());
    const std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    const int server = connectLocal(port);
    if (server < 0) {
        return false;
    }
    // The request as a server is asked: its path, its fields but those of the connection.
    std::string asked = request.method + " " + path + " HTTP/1.1\r\n";
    // `line` stands on the line break before a field, so the field starts two characters on. The
    // head was cut before its blank line, so the last field has no break after it and runs to the
    // end.
    std::size_t line = head.find("\r\n");
    while (line != std::string::npos) {
        const std::size_t next = head.find("\r\n", line + 2);
        const std::string field = head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
        const std::string name = lower(field.substr(0, field.find(':')));
        if (name != "connection" && name != "proxy-connection" && name != "keep-alive") {
            asked += field + "\r\n";
        }
        line = next;
    }
    // Asking the server to close makes the end of its answer the end of the connection, so the
    // loop below needs no length or chunk parsing.
    asked += "Connection: close\r\n\r\n" + request.body;
    std::string answer;
    if (sendAll(server, asked)) {
        while (readMore(server, answer, stopping_)) {
        }
    }
    ::close(server);
    // An empty answer gives false, which lets connection() go on to its own 404.
    return !answer.empty() && sendAll(socket, answer);
}

void WebProxy::serve()
{
    while (!stopping_) {
        pollfd wait{listener_, POLLIN, 0};
        if (::poll(&wait, 1, 50) <= 0) {
            continue;
        }
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            continue;
        }
        // Held while the list grows; the new thread may have to wait for this same lock before it
        // can record its first request. Finished threads stay in the list until the destructor
        // joins them.
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, socket] {
            connection(socket);
            ::close(socket);
        });
    }
}

void WebProxy::connection(int socket)
{
    // Outlives a single request: one read can bring the end of a request and the start of the
    // next, and the surplus is kept for the next round.
    std::string buffer;
    while (!stopping_) {
        std::size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!readMore(socket, buffer, stopping_)) {
                return;
            }
        }
        const std::string head = buffer.substr(0, end);
        buffer.erase(0, end + 4);
        Request request;
        const auto firstSpace = head.find(' ');
        const auto secondSpace = head.find(' ', firstSpace + 1);
        request.method = head.substr(0, firstSpace);
        request.url = head.substr(firstSpace + 1, secondSpace - firstSpace - 1);
        request.head = head;
        std::size_t length = 0;
        const std::string fields = lower(head);
        // Searched in the lower-cased copy, since field names ignore case, and with the line break
        // in front, so that it matches only a whole field name. That text is 17 characters long,
        // and strtoul skips the space after it. Without the field the body is empty.
        if (const auto at = fields.find("\r\ncontent-length:"); at != std::string::npos) {
            length = std::strtoul(fields.c_str() + at + 17, nullptr, 10);
        }
        while (buffer.size() < length) {
            if (!readMore(socket, buffer, stopping_)) {
                return;
            }
        }
        request.body = buffer.substr(0, length);
        buffer.erase(0, length);
        Answer answer{404, "text/html; charset=utf-8", "<html><body>not here</body></html>", {}};
        bool answered = false;
        {
            std::lock_guard lock(mutex_);
            // Recorded before the reply goes out, so a client that has its answer finds its
            // request in requests().
            requests_.push_back(request);
            // A form sent with GET is answered by its address without the query.
            std::string page = request.url.substr(0, request.url.find('?'));
            // The whole address is tried first, so an answer set for "/a?q=1" wins over one for
            // "/a".
            if (auto found = answers_.find(request.url); found != answers_.end()) {
                answer = found->second;
                answered = true;
            } else if (auto form = answers_.find(page); form != answers_.end()) {
                answer = form->second;
                answered = true;
            }
        }
        if (!answered && forwardLocal_ && request.url.starts_with(kLocal)) {
            // The server's answer ends the connection (it was asked to close).
            if (forward(socket, head, request)) {
                return;
            }
        }
        std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Type: " + answer.type + "\r\n";
        for (const auto& [name, value] : answer.headers) {
            reply += name + ": " + value + "\r\n";
        }
        if (answer.endless) {
            // Its one chunk, and no last one.
            char size[32];
            // Chunk sizes are hexadecimal: a body of 26 bytes is announced as "1a".
            std::snprintf(size, sizeof size, "%zx", answer.body.size());
            reply += "Transfer-Encoding: chunked\r\n\r\n" + std::string(size) + "\r\n" + answer.body + "\r\n";
        } else {
            // The length tells the client where the answer ends, since the connection may stay
            // open for its next request.
            reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n" + answer.body;
        }
        const bool sent = sendAll(socket, reply);
        if (sent && answer.endless) {
            while (readMore(socket, buffer, stopping_)) {
            } // the rest never comes: until the client leaves or the proxy stops
        }
        if (!sent || answer.endless || fields.find("\r\nconnection: close") != std::string::npos) {
            return; // a connection asked to close (as the app's proxy asks) ends with its answer
        }
    }
}

/*
 * Accepts HTTP/1.x connections on the loopback interface and runs each on its own thread, where
 * requests are read, handed to the responder and answered in turn until one side ends the
 * connection. The reader keeps a buffer per connection and cuts each request out of the byte
 * stream by its head, then by its length or its chunks. The accept thread, the connection threads
 * and stop() share the connection list under one mutex. stop() wakes the accept thread through a
 * pipe and joins it, then shuts the sockets down to wake the connection threads and joins those.
 */
#include "devserver/HttpListener.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <string_view>
#include <thread>

namespace devserver {

namespace {

// Tested before each read of up to 16 KiB, so the buffer can pass it by one read: at exactly 65536
// bytes without an end of head, one more read still takes place.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// A Content-Length of exactly 67108864 is still accepted; one byte more is tooLarge, before any of
// the body is awaited.
constexpr std::size_t kMaxBodyBytes = 64 * 1024 * 1024;

std::string lowered(std::string_view text)
{
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Returns the first field of that name and ignores repeats. `name` must be given in lower case,
// since only the received key is lowered before the comparison.
std::optional<std::string> headerValue(const HttpRequestMessage& message, std::string_view name)
{
    for (const auto& [key, value] : message.headers) {
        if (lowered(key) == name) {
            return value;
        }
    }
    return std::nullopt;
}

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
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Repeats send() until everything is out, since one call may take only part of the bytes.
// MSG_NOSIGNAL turns a peer that has gone into a false result; without it the write would raise
// SIGPIPE, which by default ends the process.
bool sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads one request at a time from a connection; bytes read past a request stay in the buffer
// for the next one (pipelining).
class RequestReader {
public:
    explicit RequestReader(int fd) : fd_(fd) {}

    // `closed` ends the connection without an answer: the stream ended between requests, or the
    // interim 100 could not be sent. `malformed` and `tooLarge` are answered by serve() with 400
    // and 413.
    enum class Outcome { request, closed, malformed, tooLarge };

    Outcome next(HttpRequestMessage& message)
    {
        std::size_t headerEnd;
        while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (buffer_.size() > kMaxHeaderBytes) return Outcome::tooLarge;
            // An end of stream with nothing buffered is a client that has finished; with part of a
            // head buffered it is a request cut short.
            if (!fill()) return buffer_.empty() ? Outcome::closed : Outcome::malformed;
        }
        const std::string head = buffer_.substr(0, headerEnd);
        // Drops the head and the four bytes of its blank line, so the buffer now starts at the
        // body.
        buffer_.erase(0, headerEnd + 4);
        message = {};
        if (!parseHead(head, message)) return Outcome::malformed;

        const auto transferEncoding = headerValue(message, "transfer-encoding");
        const auto contentLength = headerValue(message, "content-length");
        // Chunked coding wins over a Content-Length, which is then not even parsed.
        const bool chunked = transferEncoding && lowered(*transferEncoding).find("chunked") != std::string::npos;
        std::size_t length = 0;
        if (!chunked && contentLength) {
            const std::string_view text = trimmed(*contentLength);
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
            // The number must fill the whole trimmed value: "12" passes, while "12a", "5, 5", an
            // empty value and one too big for size_t are malformed.
            if (error != std::errc() || end != text.data() + text.size()) return Outcome::malformed;
            if (length > kMaxBodyBytes) return Outcome::tooLarge;
        }
        const auto expect = headerValue(message, "expect");
        // The interim answer goes out just when a body is due and none of it has arrived. A client
        // that has already begun sending its body is not waiting for permission.
        if (expect && lowered(trimmed(*expect)) == "100-continue" && (chunked || length > 0) && buffer_.empty()) {
            if (!sendAll(fd_, "HTTP/1.1 100 Continue\r\n\r\n")) return Outcome::closed;
        }
        if (chunked) return readChunked(message.body);
        while (buffer_.size() < length) {
            if (!fill()) return Outcome::malformed;
        }
        // Takes exactly `length` bytes; what follows them is the start of the next request and
        // must stay in the buffer.
        message.body = buffer_.substr(0, length);
        buffer_.erase(0, length);
        return Outcome::request;
    }

private:
    // Appends whatever one recv() yields. End of stream and errors both give false, which is also
    // how the shutdown in stop() gets a blocked connection thread out of its read.
    bool fill()
    {
        char chunk[16 * 1024];
        for (;;) {
            const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            buffer_.append(chunk, static_cast<std::size_t>(got));
            return true;
        }
    }

    bool readLine(std::string& line)
    {
        std::size_t end;
        while ((end = buffer_.find("\r\n")) == std::string::npos) {
            if (buffer_.size() > kMaxHeaderBytes || !fill()) return false;
        }
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return true;
    }

    // Decodes "5\r\nhello\r\n0\r\n\r\n" so: the line "5" announces five bytes, seven are awaited
    // to include the closing line break, "hello" is appended, and the size 0 leads to the trailer,
    // whose first line is empty and ends the body.
    Outcome readChunked(std::string& body)
    {
        std::string line;
        for (;;) {
            if (!readLine(line)) return Outcome::malformed;
            // Anything after a semicolon is a chunk extension and is ignored: "1a;x=y" is read as
            // hexadecimal 1a, 26 bytes.
            const std::string_view sizeText = trimmed(std::string_view(line).substr(0, line.find(';')));
            std::size_t size = 0;
            const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
            if (error != std::errc() || end != sizeText.data() + sizeText.size() || sizeText.empty()) {
                return Outcome::malformed;
            }
            if (size == 0) break;
            if (body.size() + size > kMaxBodyBytes) return Outcome::tooLarge;
            while (buffer_.size() < size + 2) {
                if (!fill()) return Outcome::malformed;
            }
            // The data must be followed by its own line break; otherwise the announced size was
            // wrong and the next size line could not be found.
            if (buffer_.compare(size, 2, "\r\n") != 0) return Outcome::malformed;
            body.append(buffer_, 0, size);
            buffer_.erase(0, size + 2);
        }
        // Trailer fields, up to the empty line; not kept.
        do {
            if (!readLine(line)) return Outcome::malformed;
        } while (!line.empty());
        return Outcome::request;
    }

    // `head` comes without its final line break, so the last field is the one for which no further
    // "\r\n" is found. For "GET /a HTTP/1.1\r\nHost: x" the request line ends at 15 and the first
    // field starts at 17.
    static bool parseHead(const std::string& head, HttpRequestMessage& message)
    {
        std::size_t lineEnd = head.find("\r\n");
        const std::string_view requestLine = std::string_view(head).substr(0, lineEnd);
        const std::size_t firstSpace = requestLine.find(' ');
        const std::size_t lastSpace = requestLine.rfind(' ');
        // The target is everything between the first and last space, so a space inside it is kept.
        // A line with a single space has no version and is refused.
        if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return false;
        message.method = requestLine.substr(0, firstSpace);
        message.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
        message.version = requestLine.substr(lastSpace + 1);
        if (message.method.empty() || message.target.empty() || message.version.rfind("HTTP/1.", 0) != 0) {
            return false;
        }
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string_view line = std::string_view(head).substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos || colon == 0) return false;
            const std::string_view name = line.substr(0, colon);
            // Refuses a blank inside or around a field name, which also refuses continuation lines
            // that begin with a space and contain a colon; those without a colon fail above.
            if (name.find_first_of(" \t") != std::string_view::npos) return false;
            message.headers.emplace_back(std::string(name), std::string(trimmed(line.substr(colon + 1))));
        }
        return true;
    }

    int fd_;
    std::string buffer_;
};

// HTTP/1.0 connections close unless the client asks to keep them; later 1.x versions stay open
// unless it asks to close. Substring matching finds the word in a list such as "keep-alive,
// Upgrade".
bool keepsAlive(const HttpRequestMessage& message)
{
    const std::string connection = lowered(headerValue(message, "connection").value_or(""));
    if (message.version == "HTTP/1.0") {
        return connection.find("keep-alive") != std::string::npos;
    }
    return connection.find("close") == std::string::npos;
}

std::string responseBytes(const HttpResponseMessage& response, bool keepAlive)
{
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.empty()) {
        out += "Content-Type: " + response.contentType + "\r\n";
    }
    // Sent even for an empty body, because on a connection that stays open the length is what
    // tells the client where the answer ends.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += response.body;
    return out;
}

} // namespace

struct HttpListener::Impl {
    struct Connection {
        int fd = -1; // guarded by Impl::mutex; -1 once closed
        std::thread thread;
        // Set as the last step of serve(), while the mutex is held; it tells reapFinished() that
        // the thread can be joined.
        std::atomic<bool> finished{false};
    };

    Responder responder;
    std::mutex mutex;
    int listenFd = -1;
    // The two ends of a pipe. acceptLoop() polls the read end beside the listening socket, and
    // stop() writes one byte to the other.
    int wakeRead = -1;
    int wakeWrite = -1;
    bool running = false;
    std::thread acceptThread;
    std::vector<std::shared_ptr<Connection>> connections;

    void acceptLoop()
    {
        for (;;) {
            pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Looked at before the listening socket, so a stop wins over a connection that arrives
            // at the same moment.
            if (fds[1].revents != 0) return;
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Turns off Nagle's algorithm, so small answers are not held back while earlier data
            // awaits acknowledgement.
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // Held until the connection is in the list. serve() begins by taking the same mutex,
            // so even the shortest connection cannot finish before it is listed.
            std::lock_guard lock(mutex);
            reapFinished();
            auto connection = std::make_shared<Connection>();
            connection->fd = fd;
            connection->thread = std::thread([this, connection] { serve(*connection); });
            connections.push_back(std::move(connection));
        }
    }

    // Joins the threads of connections that have ended (their join is immediate).
    void reapFinished()
    {
        // Moves the ended connections to the back, where they are joined and erased together. This
        // runs at each accept, so an ended thread stays unjoined until the next connection or
        // stop().
        auto ended = std::partition(connections.begin(), connections.end(),
                                    [](const auto& c) { return !c->finished.load(); });
        for (auto it = ended; it != connections.end(); ++it) {
            (*it)->thread.join();
        }
        connections.erase(ended, connections.end());
    }

    void serve(Connection& connection)
    {
        int fd;
        {
            std::lock_guard lock(mutex);
            fd = connection.fd;
        }
        RequestReader reader(fd);
        HttpRequestMessage message;
        for (;;) {
            const auto outcome = reader.next(message);
            if (outcome == RequestReader::Outcome::closed) break;
            if (outcome != RequestReader::Outcome::request) {
                const int status = outcome == RequestReader::Outcome::tooLarge ? 413 : 400;
                sendAll(fd, responseBytes({status, "text/plain", "malformed request\n"}, false));
                // After a faulty request the place where the next one would start is unknown, so
                // the connection cannot be reused.
                break;
            }
            const auto response = responder(message);
            if (!response) break; // no answer: the connection just closes
            const bool keepAlive = keepsAlive(message);
            if (!sendAll(fd, responseBytes(*response, keepAlive)) || !keepAlive) break;
        }
        // Closing and setting -1 happen under one lock, so stop() cannot shut down a descriptor
        // number that the system has meanwhile given to something else.
        std::lock_guard lock(mutex);
        ::shutdown(connection.fd, SHUT_RDWR);
        ::close(connection.fd);
        connection.fd = -1;
        connection.finished = true;
    }
};

HttpListener::HttpListener(Responder responder) : impl_(std::make_unique<Impl>())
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
    // Lets the port be bound again while connections of an earlier run still linger in TIME_WAIT.
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int pipeFds[2];
    // The pipe is made last, so on any failure in this chain the socket is the one thing to close.
    // getsockname() fills in the real port when 0 was asked for.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        ::close(fd);
        return -1;
    }
    d.listenFd = fd;
    d.wakeRead = pipeFds[0];
    d.wakeWrite = pipeFds[1];
    d.running = true;
    // Started after the descriptors are set, since acceptLoop() reads them without the mutex.
    d.acceptThread = std::thread([&d] { d.acceptLoop(); });
    return ntohs(address.sin_port);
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
    // Joined before the list is taken, so no connection can be added behind the loop below.
    d.acceptThread.join();
    std::vector<std::shared_ptr<Impl::Connection>> connections;
    {
        std::lock_guard lock(d.mutex);
        for (const auto& connection : d.connections) {
            if (connection->fd >= 0) ::shutdown(connection->fd, SHUT_RDWR);
        }
        // The joins happen outside the lock, because each serve() needs the mutex to close its
        // socket; joining while holding it would deadlock.
        connections.swap(d.connections);
    }
    for (const auto& connection : connections) {
        connection->thread.join();
    }
    ::close(d.listenFd);
    ::close(d.wakeRead);
    ::close(d.wakeWrite);
    d.listenFd = d.wakeRead = d.wakeWrite = -1;
}

} // namespace devserver

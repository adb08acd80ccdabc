#include "devserver/http/HttpListener.hpp"

#include "devserver/http/BodyBudget.hpp"
#include "devserver/http/RequestLog.hpp"
#include "platform/foundation/SystemLog.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

namespace devserver {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMaxHeaderBytes = 64 * 1024; // the head, and the trailer of a chunked body
// A chunk size has at most this many hexadecimal digits (any size that fits a body cap does).
constexpr std::size_t kMaxChunkSizeDigits = 16;
// A body is taken from the budget (and its storage's pages touched) this many bytes at a time,
// as they come.
constexpr std::size_t kBodyStep = 64 * 1024;
// A body being read that has had no byte for this long is stalled: when the budget is full, the
// largest stalled one is shed to make room, and its bytes are waited for at most kShedWait.
constexpr auto kStalledBody = std::chrono::seconds(1);
constexpr auto kShedWait = std::chrono::seconds(2);

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A character of a method or a header name (a "token").
bool isTokenCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

// A control character: C0 and DEL.
bool isControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

std::string lowerHeaderName(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<std::string> headerValue(const HttpRequestMessage& message, std::string_view name)
{
    for (const auto& [key, value] : message.headers) {
        if (lowerHeaderName(key) == name) {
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
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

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
// for the next one (pipelining). A body goes from the socket straight into its own buffer, after
// its bytes are taken from the budget. Every size is checked against the room left before it is
// used, so no sum can wrap around.
class RequestReader {
public:
    // Takes `bytes` more of the budget for the body being read, through its lease; false when
    // they cannot be had.
    using Charge = std::function<bool(BodyBudget::Lease&, std::size_t)>;

    // `accepted`: when the connection was accepted, from which its first request's head is
    // timed; `heard` is set to the time of each arrival of bytes.
    RequestReader(int fd, const HttpListenerLimits& limits, BodyBudget& budget, Charge charge,
                  Clock::time_point accepted, std::atomic<Clock::rep>& heard)
        : fd_(fd), timeout_(limits.readTimeout), headTimeout_(limits.headTimeout), maxBody_(limits.maxBodyBytes),
          paceBytes_(std::max<std::size_t>(
              1, limits.minBodyBytesPerSecond * static_cast<std::size_t>(std::max<std::int64_t>(limits.headTimeout.count(), 1)) / 1000)),
          budget_(budget), charge_(std::move(charge)), accepted_(accepted), heard_(heard)
    {
    }

    enum class Outcome {
        request,
        closed,    // the client closed, or stayed silent for the whole time-out, between requests
        malformed, // 400
        tooLarge,  // 413
        timedOut,  // 408: a request began but did not end in time
        overBudget, // 503: the body would pass the budget of all bodies held at once
    };

    Outcome next(HttpRequestMessage& message)
    {
        deadline_ = Clock::now() + timeout_;
        timedOut_ = false;
        message = {};
        const Outcome outcome = read(message);
        if (outcome == Outcome::request || !timedOut_) {
            return outcome;
        }
        return began_ ? Outcome::timedOut : Outcome::closed;
    }

private:
    Outcome read(HttpRequestMessage& message)
    {
        // A connection's first head comes within headTimeout of its accept, a later one within
        // headTimeout of its first byte (one already here for a request sent right behind the
        // last); the whole request within the read time-out.
        const Clock::time_point whole = deadline_;
        readingHead_ = true;
        readingBody_ = false;
        began_ = !buffer_.empty();
        if (std::exchange(first_, false)) {
            deadline_ = std::min(deadline_, accepted_ + headTimeout_);
        } else if (began_) {
            startHeadClock();
        }
        std::size_t headerEnd;
        while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
            if (buffer_.size() > kMaxHeaderBytes) return Outcome::tooLarge;
            if (!fill()) return buffer_.empty() ? Outcome::closed : Outcome::malformed;
        }
        readingHead_ = false;
        deadline_ = whole;
        if (headerEnd > kMaxHeaderBytes) return Outcome::tooLarge;
        const std::string head = buffer_.substr(0, headerEnd);
        buffer_.erase(0, headerEnd + 4);
        if (!parseHead(head, message)) return Outcome::malformed;

        const auto transferEncoding = headerValue(message, "transfer-encoding");
        const bool chunked = transferEncoding && lowerHeaderName(*transferEncoding).find("chunked") != std::string::npos;
        std::size_t length = 0;
        if (!chunked) {
            const Outcome declared = contentLength(message, length);
            if (declared != Outcome::request) return declared;
        }
        auto lease = budget_.take(0);
        if (!lease) return Outcome::overBudget;
        const auto expect = headerValue(message, "expect");
        if (expect && lowerHeaderName(trimmedBlanks(*expect)) == "100-continue" && (chunked || length > 0) && buffer_.empty()) {
            if (!sendAll(fd_, "HTTP/1.1 100 Continue\r\n\r\n")) return Outcome::closed;
        }
        readingBody_ = true;
        paceMark_ = Clock::now();
        bodyBytes_ = buffer_.size();
        paceMarkBytes_ = bodyBytes_;
        std::string body;
        const Outcome read = chunked ? readChunked(body, *lease) : readBody(body, length, *lease);
        if (read == Outcome::request) {
            message.body = sharedBody(std::move(body), std::move(*lease));
        }
        return read;
    }

    // Appends `count` bytes of the connection to the body: those already buffered, then the rest
    // received straight into the body's storage (never more, so a next request stays unread).
    // The storage is reserved whole at once (address space only: no page of it is touched before
    // its bytes come, and nothing is copied as it fills), and its size grows by kBodyStep as the
    // bytes come, each step taken from the budget first: a body declared and not sent holds
    // nothing of the memory or the budget.
    Outcome readBody(std::string& body, std::size_t count, BodyBudget::Lease& lease)
    {
        const std::size_t end = body.size() + count;
        if (body.capacity() < end) {
            body.reserve(std::max(end, 2 * body.capacity())); // a chunked body's grows geometrically
        }
        std::size_t filled = body.size();
        while (filled < end) {
            if (filled == body.size()) {
                const std::size_t room = std::min(end - filled, kBodyStep);
                if (!charge_(lease, room)) return Outcome::overBudget;
                body.resize(filled + room);
            }
            const std::size_t space = body.size() - filled;
            std::size_t got = std::min(space, buffer_.size());
            if (got > 0) {
                buffer_.copy(body.data() + filled, got);
                buffer_.erase(0, got);
            } else if ((got = receive(body.data() + filled, space)) == 0) {
                return Outcome::malformed; // or timed out: next() tells
            }
            filled += got;
        }
        return Outcome::request;
    }

    // The body length of the Content-Length headers (0 without one): decimal digits only, every
    // copy the same, at most the body cap.
    Outcome contentLength(const HttpRequestMessage& message, std::size_t& length) const
    {
        std::optional<std::string_view> agreed;
        for (const auto& [name, value] : message.headers) {
            if (lowerHeaderName(name) != "content-length") continue;
            const std::string_view text = trimmedBlanks(value);
            if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) return Outcome::malformed;
            if (agreed && *agreed != text) return Outcome::malformed;
            agreed = text;
        }
        if (!agreed) return Outcome::request;
        const auto [end, error] = std::from_chars(agreed->data(), agreed->data() + agreed->size(), length);
        if (error == std::errc::result_out_of_range || (error == std::errc() && length > maxBody_)) {
            return Outcome::tooLarge;
        }
        return error == std::errc() && end == agreed->data() + agreed->size() ? Outcome::request : Outcome::malformed;
    }

    // Waits (until the request's deadline) for more bytes in the buffer; false when the client
    // closed, the connection failed or the time ran out (timedOut_).
    bool fill()
    {
        char chunk[16 * 1024];
        const std::size_t got = receive(chunk, sizeof chunk);
        buffer_.append(chunk, got);
        return got > 0;
    }

    // Waits (until the request's deadline) for bytes and receives at most `room` of them into
    // `into`; how many, 0 when the client closed, the connection failed or the time ran out
    // (timedOut_).
    std::size_t receive(char* into, std::size_t room)
    {
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(currentDeadline() - Clock::now()).count();
            if (left <= 0) {
                // Bytes already here came in time, though this thread reads them late (a loaded
                // machine): they count. The time is up only when none are waiting.
                const ssize_t got = ::recv(fd_, into, room, MSG_DONTWAIT);
                if (got < 0 && errno == EINTR) continue;
                if (got > 0) return arrived(static_cast<std::size_t>(got));
                timedOut_ = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
                return 0;
            }
            pollfd ready{fd_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
            if (polled < 0 && errno == EINTR) continue;
            if (polled < 0) return 0;
            if (polled == 0) continue; // the deadline is checked above
            const ssize_t got = ::recv(fd_, into, room, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return 0;
            return arrived(static_cast<std::size_t>(got));
        }
    }

    // Notes `count` bytes just received; returns it.
    std::size_t arrived(std::size_t count)
    {
        const auto now = Clock::now();
        heard_ = now.time_since_epoch().count();
        if (!began_ && readingHead_) startHeadClock();
        began_ = true;
        if (readingBody_) {
            bodyBytes_ += count;
            if (bodyBytes_ - paceMarkBytes_ >= paceBytes_) {
                paceMark_ = now;
                paceMarkBytes_ = bodyBytes_;
            }
        }
        return count;
    }

    // One CRLF-ended line of at most kMaxHeaderBytes.
    bool readLine(std::string& line)
    {
        std::size_t end;
        while ((end = buffer_.find("\r\n")) == std::string::npos) {
            if (buffer_.size() > kMaxHeaderBytes || !fill()) return false;
        }
        if (end > kMaxHeaderBytes) return false;
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return true;
    }

    // The chunks, each taken from the budget (through the body's lease) as it is read.
    Outcome readChunked(std::string& body, BodyBudget::Lease& lease)
    {
        std::string line;
        for (;;) {
            if (!readLine(line)) return Outcome::malformed;
            const std::string_view sizeText = trimmedBlanks(std::string_view(line).substr(0, line.find(';')));
            if (sizeText.empty() || !std::all_of(sizeText.begin(), sizeText.end(), isHexDigit)) {
                return Outcome::malformed;
            }
            if (sizeText.size() > kMaxChunkSizeDigits) return Outcome::tooLarge;
            std::uint64_t size = 0;
            std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16); // fits: 16 digits
            if (size == 0) break;
            if (size > maxBody_ - body.size()) return Outcome::tooLarge; // body.size() <= cap
            const std::size_t chunkSize = static_cast<std::size_t>(size);
            if (const Outcome read = readBody(body, chunkSize, lease); read != Outcome::request) return read;
            while (buffer_.size() < 2) {
                if (!fill()) return Outcome::malformed;
            }
            if (buffer_.compare(0, 2, "\r\n") != 0) return Outcome::malformed;
            buffer_.erase(0, 2);
        }
        // Trailer fields, up to the empty line; not kept.
        std::size_t trailerBytes = 0;
        do {
            if (!readLine(line)) return Outcome::malformed;
            trailerBytes += line.size() + 2;
            if (trailerBytes > kMaxHeaderBytes) return Outcome::tooLarge;
        } while (!line.empty());
        return Outcome::request;
    }

    // The request line (a token method, a target of visible characters, HTTP/1.0 or HTTP/1.1)
    // and header lines of a token name and a value without control characters but tabs.
    static bool parseHead(const std::string& head, HttpRequestMessage& message)
    {
        std::size_t lineEnd = head.find("\r\n");
        const std::string_view requestLine = std::string_view(head).substr(0, lineEnd);
        const std::size_t firstSpace = requestLine.find(' ');
        const std::size_t lastSpace = requestLine.rfind(' ');
        if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return false;
        message.method = requestLine.substr(0, firstSpace);
        message.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
        message.version = requestLine.substr(lastSpace + 1);
        const bool visibleTarget = !message.target.empty() &&
                                   std::none_of(message.target.begin(), message.target.end(),
                                                [](char c) { return c == ' ' || isControl(c); });
        if (!isToken(message.method) || !visibleTarget || (message.version != "HTTP/1.1" && message.version != "HTTP/1.0")) {
            return false;
        }
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string_view line = std::string_view(head).substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return false;
            const std::string_view value = trimmedBlanks(line.substr(colon + 1));
            if (std::any_of(value.begin(), value.end(), [](char c) { return c != '\t' && isControl(c); })) return false;
            message.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        return true;
    }

    // The head's deadline, from its first byte now, when it comes before the request's.
    void startHeadClock() { deadline_ = std::min(deadline_, Clock::now() + headTimeout_); }

    // The request's deadline; while a body comes, also a head's time from when its bytes last
    // kept pace (paceBytes_, a head's time of bytes at the least rate, came since the mark before):
    // a body is judged over its recent seconds, so bytes sent early buy no stall later, and one
    // that falls behind is ended (408), however long the request's own time.
    Clock::time_point currentDeadline() const
    {
        if (!readingBody_) return deadline_;
        return std::min(deadline_, paceMark_ + headTimeout_);
    }

    int fd_;
    std::chrono::milliseconds timeout_;
    std::chrono::milliseconds headTimeout_;
    std::size_t maxBody_;
    std::size_t paceBytes_; // the bytes a body must send in each head's time at least
    BodyBudget& budget_;
    Charge charge_;
    Clock::time_point accepted_;
    std::atomic<Clock::rep>& heard_;
    Clock::time_point deadline_;
    bool first_ = true; // the connection's first request is next
    bool timedOut_ = false;
    bool began_ = false; // a byte of the current request has arrived
    bool readingHead_ = false;
    bool readingBody_ = false;
    Clock::time_point paceMark_; // when the body last kept pace (or began)
    std::size_t paceMarkBytes_ = 0; // its bytes then
    std::size_t bodyBytes_ = 0; // of the current body (chunk lines included), received so far
    std::string buffer_;
};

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

bool keepsAlive(const HttpRequestMessage& message)
{
    const std::string connection = lowerHeaderName(headerValue(message, "connection").value_or(""));
    if (message.version == "HTTP/1.0") {
        return connection.find("keep-alive") != std::string::npos;
    }
    return connection.find("close") == std::string::npos;
}

// A header name or value as one line: control characters (CR and LF above all) dropped.
std::string withoutControls(std::string_view text)
{
    std::string line(text);
    std::erase_if(line, isControl);
    return line;
}

std::string responseBytes(const HttpResponseMessage& response, bool keepAlive)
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
    out += response.body;
    return out;
}

// Sends the answer's bytes the way it asks; false when the connection must close after it (the
// client went away, or the answer was cut on purpose).
bool deliver(int fd, const HttpResponseMessage& response, bool keepAlive)
{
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
        // bodies); the address's bodies together stay within limits.bodyBytesPerAddress.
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

    // A thread for the connection; false when there are too many, in all or from its address,
    // and none of them can be shed, or no thread can be made.
    bool startServing(int fd)
    {
        const std::string peer = socketPath.empty() ? peerAddress(fd) : kLocalSocketPeer;
        std::lock_guard lock(mutex);
        reapFinished();
        const auto open = [this](const std::string* from) {
            return static_cast<std::size_t>(std::count_if(connections.begin(), connections.end(), [from](const auto& c) {
                return !c->shed && (!from || c->peer == *from);
            }));
        };
        if (open(&peer) >= limits.maxConnectionsPerAddress && !shedOne(&peer)) return false;
        if (open(nullptr) >= limits.maxConnections && !shedOne(nullptr)) return false;
        try {
            auto connection = std::make_shared<Connection>();
            connection->fd = fd;
            connection->peer = peer;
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
    // address `from` when given), the one silent longest (idle, stalled, sending slowest, or
    // waiting for its client to read its answer) is closed; its thread ends by itself. False
    // when every one is busy answering.
    bool shedOne(const std::string* from)
    {
        std::shared_ptr<Connection> longest;
        for (const auto& c : connections) {
            if (c->shed || c->busy || c->fd < 0 || (from && c->peer != *from)) continue;
            if (!longest || c->heard.load() < longest->heard.load()) longest = c;
        }
        if (!longest) return false;
        shedConnection(*longest);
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

    // Takes `bytes` more of the budget for the body `connection` is reading. Its address holds at
    // most limits.bodyBytesPerAddress of bodies being read. When the budget is full, the largest
    // body of another connection that has stalled (no byte for kStalledBody, and not itself
    // waiting here) is shed and its bytes waited for; one that stalls meanwhile goes the same
    // way; and a body that finds no room within kShedWait is refused. False when the bytes
    // cannot be had.
    bool charge(Connection& connection, BodyBudget::Lease& lease, std::size_t bytes)
    {
        std::unique_lock lock(mutex);
        std::size_t byAddress = 0;
        for (const auto& c : connections) {
            if (c->peer == connection.peer) byAddress += c->bodyHeld;
        }
        if (bytes > limits.bodyBytesPerAddress || byAddress > limits.bodyBytesPerAddress - bytes) return false;
        const auto deadline = Clock::now() + kShedWait;
        connection.waitingForRoom = true;
        while (!lease.grow(bytes)) {
            const auto now = Clock::now();
            if (now >= deadline || connection.shed) {
                connection.waitingForRoom = false;
                return false;
            }
            std::shared_ptr<Connection> largest;
            auto nextStall = deadline;
            for (const auto& c : connections) {
                if (c.get() == &connection || c->shed || c->fd < 0 || c->bodyHeld == 0 || c->waitingForRoom) continue;
                const auto stalls = Clock::time_point(Clock::duration(c->heard.load())) + kStalledBody;
                if (stalls > now) {
                    nextStall = std::min(nextStall, stalls);
                } else if (!largest || c->bodyHeld > largest->bodyHeld) {
                    largest = c;
                }
            }
            if (largest) {
                shedConnection(*largest);
                bodyLetGo.wait_until(lock, deadline, [&largest] { return largest->bodyHeld == 0; });
            } else {
                bodyLetGo.wait_until(lock, nextStall);
            }
        }
        connection.waitingForRoom = false;
        connection.bodyHeld += bytes;
        bodiesChanged.notify_all();
        return true;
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
            const auto response = responder(message);
            message = {}; // the body goes back to the budget once the responder lets go of it
            // Its answer may wait on the client to read it: the place is sheddable meanwhile.
            if (!response || !setBusy(connection, false)) return; // no answer: the connection just closes
            if (!deliver(fd, *response, keepAlive)) {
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

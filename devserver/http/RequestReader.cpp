/*
 * Reads HTTP/1.x requests from a socket, one for each call of next(). read() collects the head in
 * buffer_, has parseHead() split it, and then fills the body through readBody(), directly for a
 * declared length or chunk by chunk from readChunked(). Bytes enter through receive(), which waits
 * no longer than currentDeadline() and reports them to arrived(), where the head and pace clocks
 * move. The inner steps report a time-out as a plain failure and set timedOut_; next() turns that
 * into the final outcome. What remains in buffer_ afterwards begins the next request.
 */
#include "devserver/http/RequestReader.hpp"

#include "devserver/http/ListenerFigures.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

namespace devserver {

namespace {

constexpr std::size_t kMaxHeaderBytes = kMaxHeadBytes; // the head, and the trailer of a chunked body
// A chunk size has at most this many hexadecimal digits (any size that fits a body cap does).
constexpr std::size_t kMaxChunkSizeDigits = 16;
constexpr std::size_t kBodyStep = kBodyStepBytes;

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

std::string lowerHeaderName(std::string_view text)
{
    std::string out(text);
    // The parameter is unsigned because tolower() is undefined for negative values other than EOF,
    // which a plain char above 0x7F may be.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Compares with `name` as given, so callers must pass it in lower case. The first header of that
// name wins; nullopt means there is none, unlike an empty value.
std::optional<std::string> headerValue(const HttpRequestMessage& message, std::string_view name)
{
    for (const auto& [key, value] : message.headers) {
        if (lowerHeaderName(key) == name) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

// A control character: C0 and DEL.
bool isControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

bool sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a connection
        // closed by the client an error return here instead of a SIGPIPE that would end the
        // process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// HTTP/1.0 closes unless keep-alive is asked for, HTTP/1.1 stays open unless close is. The search
// is for a substring, so a list such as "close, TE" is recognised too.
bool keepsAlive(const HttpRequestMessage& message)
{
    const std::string connection = lowerHeaderName(headerValue(message, "connection").value_or(""));
    if (message.version == "HTTP/1.0") {
        return connection.find("keep-alive") != std::string::npos;
    }
    return connection.find("close") == std::string::npos;
}


// paceBytes_ is the least rate times headTimeout: 1000 bytes a second over 5000 ms gives 5000. The
// lower bound of 1 means that even with a rate of 0 a body must bring a byte within each
// headTimeout.
RequestReader::RequestReader(int fd, const HttpListenerLimits& limits, BodyBudget& budget, Charge charge,
              Clock::time_point accepted, std::atomic<Clock::rep>& heard)
    : fd_(fd), timeout_(limits.readTimeout), headTimeout_(limits.headTimeout), maxBody_(limits.maxBodyBytes),
      paceBytes_(std::max<std::size_t>(
          1, limits.minBodyBytesPerSecond * static_cast<std::size_t>(std::max<std::int64_t>(limits.headTimeout.count(), 1)) / 1000)),
      budget_(budget), charge_(std::move(charge)), accepted_(accepted), heard_(heard)
{
}

RequestReader::Outcome RequestReader::next(HttpRequestMessage& message)
{
    // This also covers the wait for a first byte, so an idle connection is given up after
    // timeout_.
    deadline_ = Clock::now() + timeout_;
    timedOut_ = false;
    message = {};
    const Outcome outcome = read(message);
    if (outcome == Outcome::request || !timedOut_) {
        return outcome;
    }
    // If no byte of the request came, there is nothing to answer with a 408, and the connection
    // counts as closed.
    return began_ ? Outcome::timedOut : Outcome::closed;
}

RequestReader::Outcome RequestReader::read(HttpRequestMessage& message)
{
    // A connection's first head comes within headTimeout of its accept, a later one within
    // headTimeout of its first byte (one already here for a request sent right behind the
    // last); the whole request within the read time-out.
    const Clock::time_point whole = deadline_;
    readingHead_ = true;
    readingBody_ = false;
    began_ = !buffer_.empty();
    // Only the first request is timed from the accept; exchange() clears the flag in the same
    // step, so later ones take the other branch or wait for arrived() to start their clock.
    if (std::exchange(first_, false)) {
        deadline_ = std::min(deadline_, accepted_ + headTimeout_);
    } else if (began_) {
        startHeadClock(Clock::now());
        heard_ = lastCame_.time_since_epoch().count(); // not when its answer went: its bytes came then
    }
    std::size_t headerEnd;
    while ((headerEnd = buffer_.find("\r\n\r\n")) == std::string::npos) {
        // Stops a head that never ends. One fill() can overshoot the cap and complete the head at
        // once, which is why headerEnd is checked again after the loop.
        if (buffer_.size() > kMaxHeaderBytes) return Outcome::tooLarge;
        if (!fill()) return buffer_.empty() ? Outcome::closed : Outcome::malformed;
    }
    readingHead_ = false;
    // The head is complete, so its shorter deadline is lifted and the body gets what is left of
    // the request's whole time.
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
    // The lease starts at zero bytes; readBody() enlarges it through charge_ before each growth of
    // the body.
    auto lease = budget_.take(0);
    if (!lease) return Outcome::overBudget;
    const auto expect = headerValue(message, "expect");
    // The client is invited to send only after the declared length has passed its checks, and only
    // if a body is due and none of it has arrived yet.
    if (expect && lowerHeaderName(trimmedBlanks(*expect)) == "100-continue" && (chunked || length > 0) && buffer_.empty()) {
        if (!sendAll(fd_, "HTTP/1.1 100 Continue\r\n\r\n")) return Outcome::closed;
    }
    readingBody_ = true;
    paceMark_ = Clock::now();
    // Body bytes that came along with the head are in both counters, so they do not count towards
    // the pace that arrived() measures from here.
    bodyBytes_ = buffer_.size();
    paceMarkBytes_ = bodyBytes_;
    std::string body;
    const Outcome read = chunked ? readChunked(body, *lease) : readBody(body, length, *lease);
    if (read == Outcome::request) {
        message.body = sharedBody(std::move(body), std::move(*lease));
    }
    return read;
}

// Callers check `count` against maxBody_ first, so `end` stays within the cap. For chunks the
// reservation at least doubles: with a capacity of 100 and an end of 110, 200 is reserved.
RequestReader::Outcome RequestReader::readBody(std::string& body, std::size_t count, BodyBudget::Lease& lease)
{
    const std::size_t end = body.size() + count;
    if (body.capacity() < end) {
        body.reserve(std::max(end, 2 * body.capacity())); // a chunked body's grows geometrically
    }
    std::size_t filled = body.size();
    while (filled < end) {
        // True when all the storage paid for is full. The next step is charged before resize()
        // touches it; with a step of 64 KiB, a body of 100 KiB is charged as 64 and then 36.
        if (filled == body.size()) {
            const std::size_t room = std::min(end - filled, kBodyStep);
            if (!charge_(lease, room)) return Outcome::overBudget;
            body.resize(filled + room);
        }
        const std::size_t space = body.size() - filled;
        // Buffered bytes go first because they precede whatever is still in the socket; receive()
        // is called only once buffer_ is empty.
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

RequestReader::Outcome RequestReader::contentLength(const HttpRequestMessage& message, std::size_t& length) const
{
    std::optional<std::string_view> agreed;
    for (const auto& [name, value] : message.headers) {
        if (lowerHeaderName(name) != "content-length") continue;
        const std::string_view text = trimmedBlanks(value);
        if (text.empty() || !std::all_of(text.begin(), text.end(), isDigit)) return Outcome::malformed;
        // Copies are compared as text, so "5" and "05" disagree although the numbers are equal.
        if (agreed && *agreed != text) return Outcome::malformed;
        agreed = text;
    }
    if (!agreed) return Outcome::request;
    const auto [end, error] = std::from_chars(agreed->data(), agreed->data() + agreed->size(), length);
    // A number too big for size_t is still a well-formed length, so it gives tooLarge like one
    // above the cap, not malformed.
    if (error == std::errc::result_out_of_range || (error == std::errc() && length > maxBody_)) {
        return Outcome::tooLarge;
    }
    return error == std::errc() && end == agreed->data() + agreed->size() ? Outcome::request : Outcome::malformed;
}

bool RequestReader::fill()
{
    char chunk[16 * 1024];
    const std::size_t got = receive(chunk, sizeof chunk);
    buffer_.append(chunk, got);
    return got > 0;
}

std::size_t RequestReader::receive(char* into, std::size_t room)
{
    for (;;) {
        // Rounded up, so that 0.4 ms left waits 1 ms; rounding down would give 0 and end the wait
        // early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(currentDeadline() - Clock::now()).count();
        if (left <= 0) {
            // Bytes already here came in time, though this thread reads them late (a loaded
            // machine): they count. The time is up only when none are waiting.
            Clock::time_point came;
            const ssize_t got = receiveStamped(into, room, MSG_DONTWAIT, came);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0) return arrived(static_cast<std::size_t>(got), came);
            // Only an empty socket counts as a time-out. An orderly close (0) or another error
            // leaves the flag unset, and next() then keeps the outcome read() gave.
            timedOut_ = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            return 0;
        }
        pollfd ready{fd_, POLLIN, 0};
        // poll() takes an int, so a longer wait is cut to INT_MAX and the loop simply waits again.
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) return 0;
        if (polled == 0) continue; // the deadline is checked above
        Clock::time_point came;
        const ssize_t got = receiveStamped(into, room, 0, came);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return 0;
        return arrived(static_cast<std::size_t>(got), came);
    }
}

ssize_t RequestReader::receiveStamped(char* into, std::size_t room, int flags, Clock::time_point& came)
{
    iovec part{into, room};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(fd_, &message, flags);
    const auto now = Clock::now();
    // Stands when the system supplied no stamp, or one that is not in the past.
    came = now;
    if (got <= 0) return got;
    for (cmsghdr* line = CMSG_FIRSTHDR(&message); line; line = CMSG_NXTHDR(&message, line)) {
        if (line->cmsg_level != SOL_SOCKET || line->cmsg_type != SCM_TIMESTAMPNS) continue;
        timespec stamp{};
        // Copied out because CMSG_DATA need not be aligned for a timespec.
        std::memcpy(&stamp, CMSG_DATA(line), sizeof stamp);
        timespec wall{};
        ::clock_gettime(CLOCK_REALTIME, &wall);
        // The stamp is wall-clock time while the deadlines use the steady clock, so only the age
        // carries over. A stamp of 12.900 s read at 13.150 s gives 1 s - 0.750 s = 0.250 s, and
        // `came` is that long before `now`.
        const auto age = std::chrono::seconds(wall.tv_sec - stamp.tv_sec) + std::chrono::nanoseconds(wall.tv_nsec - stamp.tv_nsec);
        // The system's clock stepped meanwhile gives no time from the future, nor an age older
        // than a request's time.
        if (age > Clock::duration::zero()) came = now - std::min<Clock::duration>(age, timeout_);
    }
    return got;
}

std::size_t RequestReader::arrived(std::size_t count, Clock::time_point came)
{
    heard_ = came.time_since_epoch().count();
    lastCame_ = came;
    // Must run before began_ is set, so that only the first byte starts the clock and later ones
    // cannot extend it.
    if (!began_ && readingHead_) startHeadClock(came);
    began_ = true;
    if (readingBody_) {
        bodyBytes_ += count;
        // With paceBytes_ at 5000, arrivals of 3000 and then 2500 bytes move the mark on the
        // second, and counting restarts from 5500. Until then the mark stays, and
        // currentDeadline() with it.
        if (bodyBytes_ - paceMarkBytes_ >= paceBytes_) {
            // Bytes may have reached the system before the body's reading began; max() keeps their
            // earlier time from pulling the mark back.
            paceMark_ = std::max(paceMark_, came);
            paceMarkBytes_ = bodyBytes_;
        }
    }
    return count;
}

// Leaves what follows the line in buffer_. A line too long, a close and a time-out all return
// false.
bool RequestReader::readLine(std::string& line)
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

// Each round reads a size line, that many bytes and the CRLF behind them, until a size of zero.
// All chunks share one body and one lease, so the cap and the budget apply to their sum.
RequestReader::Outcome RequestReader::readChunked(std::string& body, BodyBudget::Lease& lease)
{
    std::string line;
    for (;;) {
        if (!readLine(line)) return Outcome::malformed;
        // Anything after ';' is a chunk extension and is dropped: "1A;x=1" leaves "1A", a chunk of
        // 26 bytes.
        const std::string_view sizeText = trimmedBlanks(std::string_view(line).substr(0, line.find(';')));
        if (sizeText.empty() || !std::all_of(sizeText.begin(), sizeText.end(), isHexDigit)) {
            return Outcome::malformed;
        }
        if (sizeText.size() > kMaxChunkSizeDigits) return Outcome::tooLarge;
        std::uint64_t size = 0;
        std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16); // fits: 16 digits
        if (size == 0) break;
        // Compared with the room left, since adding the two sizes could wrap around. With a cap of
        // 100 and 80 bytes held, a chunk of 21 is refused.
        if (size > maxBody_ - body.size()) return Outcome::tooLarge; // body.size() <= cap
        const std::size_t chunkSize = static_cast<std::size_t>(size);
        if (const Outcome read = readBody(body, chunkSize, lease); read != Outcome::request) return read;
        // The CRLF may arrive split or later than the data, so both bytes are awaited before they
        // are compared.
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
        // readLine() limits one line only; this sum, with 2 for each CRLF, limits the trailer as a
        // whole.
        trailerBytes += line.size() + 2;
        if (trailerBytes > kMaxHeaderBytes) return Outcome::tooLarge;
    } while (!line.empty());
    return Outcome::request;
}

bool RequestReader::parseHead(const std::string& head, HttpRequestMessage& message)
{
    std::size_t lineEnd = head.find("\r\n");
    const std::string_view requestLine = std::string_view(head).substr(0, lineEnd);
    const std::size_t firstSpace = requestLine.find(' ');
    const std::size_t lastSpace = requestLine.rfind(' ');
    // No space at all gives npos, and a single space makes both positions equal; either way a part
    // is missing.
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace) return false;
    message.method = requestLine.substr(0, firstSpace);
    message.target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    message.version = requestLine.substr(lastSpace + 1);
    // The target is everything between the first and last space, so extra spaces end up in it and
    // are refused here, as in "GET  /x HTTP/1.1".
    const bool visibleTarget = !message.target.empty() &&
                               std::none_of(message.target.begin(), message.target.end(),
                                            [](char c) { return c == ' ' || isControl(c); });
    if (!isToken(message.method) || !visibleTarget || (message.version != "HTTP/1.1" && message.version != "HTTP/1.0")) {
        return false;
    }
    // The head comes without its closing blank line, so the last header has no CRLF and runs to
    // the end; a request line alone skips the loop.
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line = std::string_view(head).substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const std::size_t colon = line.find(':');
        // The name must be a token right up to the colon, which refuses "Host : x" and
        // continuation lines that start with a blank.
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon))) return false;
        const std::string_view value = trimmedBlanks(line.substr(colon + 1));
        if (std::any_of(value.begin(), value.end(), [](char c) { return c != '\t' && isControl(c); })) return false;
        message.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return true;
}

// With the mark at 3 s, a headTimeout of 10 s and a request deadline of 30 s, a body's wait ends
// at 13 s unless arrived() moves the mark first.
RequestReader::Clock::time_point RequestReader::currentDeadline() const
{
    if (!readingBody_) return deadline_;
    return std::min(deadline_, paceMark_ + headTimeout_);
}

} // namespace devserver

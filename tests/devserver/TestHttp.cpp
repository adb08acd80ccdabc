/*
 * Builds HTTP/1.1 requests as raw text, sends them to a server on the loopback address and parses
 * what comes back. Form requests carry their plain text through DESEncryptor and percent-encoding
 * before they become bytes. The round-trip helpers open a fresh Connection, send everything, read
 * until the peer closes and only then cut the received text into replies, so the bytes sent must
 * lead the server to close. Connection can also be driven directly for partial reads, half-closes
 * and resets. Its socket descriptor is the shared state: -1 means not connected, and each method
 * checks for it.
 */
#include "tests/devserver/TestHttp.hpp"

#include "protocol/DESEncryptor.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <utility>

namespace test_http {

// The locale is spliced in unescaped, so a quote or backslash in it would break the JSON.
std::string generalParam(const std::string& locale)
{
    return R"({"appType":"MAIN","apiVersion":"1","appVersion":"1.4.0","os":"IOS","osVersion":"17.2",)"
           R"("deviceId":"5F0C_AB12","aliasId":"5F0C_AB12","origin":"IOS","appChannel":"appstore",)"
           R"("channel":"appstore","manufacturer":"Apple","model":"iPhone15,2","zoneOffset":"8.0",)"
           R"("locale":")" + locale + R"(","sysRegion":"SG","idfa":"","idfv":"","appsflyerId":""})";
}

// An empty token still yields an Authorization header, with an empty value rather than a bare
// "Bearer ".
Headers appHeaders(const std::string& token, const std::string& locale)
{
    return {{"GeneralParam", generalParam(locale)}, {"Authorization", token.empty() ? "" : "Bearer " + token}};
}

std::string urlEncoded(const std::string& text)
{
    std::string out;
    // The unsigned type matters: a negative char is not a valid argument for isalnum, and %02X
    // would print it as eight digits. Byte 0xE9 becomes "%E9", and '+' becomes "%2B", so that form
    // decoding does not turn it into a space.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            // Holds '%', two hex digits and the terminating null.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string stampNow()
{
    using namespace std::chrono;
    return std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The same stamp goes to the encryptor and into the stamp field, where it is written without
// escaping. If encryption gives no result, the body still has both fields, with data empty.
std::string formBody(const std::string& plain, const std::string& stamp)
{
    const auto data = DESEncryptor::encyptPostData(dataFromString(plain), stamp);
    return "data=" + urlEncoded(data ? stringFromData(*data) : "") + "&stamp=" + stamp;
}

std::string Request::bytes(bool close) const
{
    std::string out = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (const auto& [name, value] : headers) {
        out += name + ": " + value + "\r\n";
    }
    if (!contentType.empty()) {
        out += "Content-Type: " + contentType + "\r\n";
    }
    // A request other than GET states its length even with no body, so an empty POST sends
    // "Content-Length: 0".
    if (!body.empty() || method != "GET") {
        out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    if (close) {
        out += "Connection: close\r\n";
    }
    return out + "\r\n" + body;
}

Request formRequest(const std::string& method, const std::string& path, const std::string& plain,
                    const std::string& token, const std::string& stamp)
{
    Request request;
    request.method = method;
    request.target = path;
    request.headers = appHeaders(token);
    request.contentType = "application/x-www-form-urlencoded";
    request.body = formBody(plain, stamp);
    return request;
}

namespace {

// A failed connection, a failed send and a read that times out all give an empty string, which
// takeReply then turns into nullopt.
std::string sendAndReadAll(int port, const std::string& bytes)
{
    Connection connection(port);
    if (!connection.send(bytes)) {
        return "";
    }
    return connection.readUntilClosed().value_or("");
}

// Parses one answer from the front of `bytes` and removes it.
std::optional<Reply> takeReply(std::string& bytes)
{
    const std::size_t headEnd = bytes.find("\r\n\r\n");
    if (bytes.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) {
        return std::nullopt;
    }
    Reply reply;
    // "HTTP/1.1 " is nine characters long, so the three status digits start at index 9.
    reply.status = std::stoi(bytes.substr(9, 3));
    std::size_t length = 0;
    std::size_t lineStart = bytes.find("\r\n") + 2;
    // The last header's line end is headEnd itself, so the next lineStart lies beyond it and the
    // loop stops. A head without headers starts beyond it at once.
    while (lineStart < headEnd) {
        const std::size_t lineEnd = bytes.find("\r\n", lineStart);
        const std::string line = bytes.substr(lineStart, lineEnd - lineStart);
        const std::size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string value = line.substr(colon + 2);
        if (name == "content-type") reply.contentType = value;
        if (name == "content-length") length = std::stoul(value);
        lineStart = lineEnd + 2;
    }
    // Keeps the announced length apart from the body: if 10 bytes are announced and 4 arrived,
    // contentLength is 10 and body holds 4, because substr and erase stop at the end of the text.
    reply.contentLength = length;
    reply.body = bytes.substr(headEnd + 4, length);
    bytes.erase(0, headEnd + 4 + length);
    return reply;
}

} // namespace

// Returns just the first reply; whatever follows it is dropped.
std::optional<Reply> roundTrip(int port, const std::string& bytes)
{
    std::string received = sendAndReadAll(port, bytes);
    return takeReply(received);
}

std::optional<Reply> roundTrip(int port, const Request& request)
{
    return roundTrip(port, request.bytes());
}

std::vector<Reply> roundTripAll(int port, const std::string& bytes)
{
    return repliesIn(sendAndReadAll(port, bytes));
}

// Takes its own copy because takeReply eats the text from the front. Each success removes at least
// a head, so the loop ends, at the latest at the first remainder that does not parse.
std::vector<Reply> repliesIn(std::string bytes)
{
    std::vector<Reply> replies;
    while (auto reply = takeReply(bytes)) {
        replies.push_back(std::move(*reply));
    }
    return replies;
}

Connection::Connection(int port, const std::string& from, int receiveBuffer)
{
    // The receive buffer is set before connecting because TCP settles its window scaling during
    // the handshake.
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && receiveBuffer > 0) {
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    }
    if (fd_ >= 0 && !from.empty()) {
        // The port stays 0, so the system picks a free one and only the source address is fixed.
        sockaddr_in source{};
        source.sin_family = AF_INET;
        if (::inet_pton(AF_INET, from.c_str(), &source.sin_addr) != 1 ||
            ::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Connection::~Connection()
{
    if (fd_ >= 0) ::close(fd_);
}

bool Connection::send(const std::string& bytes)
{
    std::string_view left = bytes;
    while (fd_ >= 0 && !left.empty()) {
        // One call may accept just part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed
        // peer show up as an error here instead of a SIGPIPE that would end the test process.
        const ssize_t sent = ::send(fd_, left.data(), left.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        left.remove_prefix(static_cast<std::size_t>(sent));
    }
    return fd_ >= 0;
}

// Closes the sending direction only: the server sees the end of input while its answers can still
// be read.
void Connection::finishSending()
{
    if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

std::optional<std::string> Connection::readUntilClosed(std::chrono::milliseconds bound)
{
    std::string received;
    // The condition never holds, so only a close or the bound ends the read. On a timeout the
    // bytes already received are discarded.
    return receive(received, bound, [] { return false; }) == Ending::closed ? std::optional(received) : std::nullopt;
}

// The result may run on past the text, since whole chunks are read. Those extra bytes are gone
// from the socket, and a later read will not see them.
std::optional<std::string> Connection::readUntil(const std::string& text, std::chrono::milliseconds bound)
{
    std::string received;
    const auto holds = [&] { return received.find(text) != std::string::npos; };
    return receive(received, bound, holds) == Ending::enough ? std::optional(received) : std::nullopt;
}

bool Connection::waitForReset(std::chrono::milliseconds bound)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + bound;
    while (fd_ >= 0) {
        // Rounding up turns a remaining 0.3 ms into 1, so poll really waits instead of spinning
        // with a zero timeout.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd state{fd_, 0, 0}; // errors and hang-ups only: nothing is read
        if (left <= 0 || ::poll(&state, 1, static_cast<int>(left)) < 0) return false;
        if (state.revents & (POLLERR | POLLHUP)) return true;
    }
    return false;
}

Connection::Ending Connection::receive(std::string& received, std::chrono::milliseconds bound,
                                       const std::function<bool()>& enough)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + bound;
    char buffer[8192];
    // Once the bound has passed, what has already come is looked at once more (without waiting):
    // a bound of 0 sees an answer or a close that came before the call.
    bool lookedAfterBound = false;
    while (fd_ >= 0) {
        // Checked before the clock, so a chunk that completes the wanted text counts even if the
        // bound passed meanwhile.
        if (enough()) return Ending::enough;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // The first pass after the bound gets false from exchange and goes on to poll with a
        // timeout of 0; the second gets true and gives up.
        if (left <= 0 && std::exchange(lookedAfterBound, true)) return Ending::timedOut;
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(std::max<long long>(left, 0))) <= 0) return Ending::timedOut;
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) break; // closed (a reset counts as closed)
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return Ending::closed;
}

} // namespace test_http

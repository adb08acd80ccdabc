#pragma once
// Requests built by hand, byte for byte, as the app sends them (the app's own request layer is
// not used here), and a raw socket to send them with and read the answer.
#include "tests/support/RealTimeBound.hpp"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_http {

using Headers = std::vector<std::pair<std::string, std::string>>;

// The stamp a test's form request carries unless it gives its own: the peer takes it while its
// clock is within the stamp's span of this time (a test's peer starts there, kStampTime).
inline constexpr const char* kStamp = "1700000000123";
inline constexpr std::int64_t kStampTime = 1'700'000'000'123;
// The stamp of a request sent now on the system clock, for a peer that keeps the system clock
// (the vorlix-devserver program).
std::string stampNow();

// The 18 device facts, compact JSON, as the app writes them, of an app in that language.
std::string generalParam(const std::string& locale = "en");
// "GeneralParam" and "Authorization" ("" signed out, else "Bearer <token>").
Headers appHeaders(const std::string& token = "", const std::string& locale = "en");

// Percent-encodes everything but unreserved characters.
std::string urlEncoded(const std::string& text);
// The form body "data=<cipher of plain>&stamp=<stamp>".
std::string formBody(const std::string& plain, const std::string& stamp = kStamp);

struct Request {
    std::string method = "GET";
    std::string target = "/"; // path and encoded query
    Headers headers = appHeaders();
    std::string contentType;
    std::string body;
    std::string bytes(bool close = true) const;
};
// A form request of the app: PUT or POST, the plain text enciphered under the stamp (the app
// stamps every send anew; the same stamp and text again are the same request).
Request formRequest(const std::string& method, const std::string& path, const std::string& plain,
                    const std::string& token = "", const std::string& stamp = kStamp);

struct Reply {
    int status = 0;
    std::string contentType;
    std::string body;
    std::size_t contentLength = 0; // as its head says (an answer to HEAD says its GET's)
};
// Sends the bytes on a new connection and reads until the server closes it; nullopt when the
// connection closes without an answer. Reads are bounded (10 s) so that a fault cannot hang
// the test.
std::optional<Reply> roundTrip(int port, const std::string& bytes);
std::optional<Reply> roundTrip(int port, const Request& request);
// Every answer of several requests sent on one connection.
std::vector<Reply> roundTripAll(int port, const std::string& bytes);
// The answers at the front of bytes received, in order.
std::vector<Reply> repliesIn(std::string bytes);

// A raw client connection to 127.0.0.1, for bytes the app would never send; from another
// loopback address ("127.0.0.2") when given, as another client on the machine; with a receive
// buffer of `receiveBuffer` bytes when given (a small one: a client that reads nothing soon
// stops the peer's sending).
class Connection {
public:
    explicit Connection(int port, const std::string& from = "", int receiveBuffer = 0);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes);
    // Tells the server that nothing more comes (the connection stays open for reading).
    void finishSending();
    // Everything received until the server closes the connection; nullopt when `bound` passes
    // first (the connection then stays open).
    std::optional<std::string> readUntilClosed(std::chrono::milliseconds bound = kRealTimeBoundDuration);
    // What is received until it holds `text` (the connection stays open); nullopt when the
    // server closes first or `bound` passes.
    std::optional<std::string> readUntil(const std::string& text, std::chrono::milliseconds bound = kRealTimeBoundDuration);

    // Waits, at most `bound`, without reading, until the server has reset the connection (what it
    // still had to send dropped); whether it has.
    bool waitForReset(std::chrono::milliseconds bound);

private:
    enum class Ending { closed, enough, timedOut };
    // Receives into `received` until `enough` says so, the server closes or `bound` passes.
    Ending receive(std::string& received, std::chrono::milliseconds bound, const std::function<bool()>& enough);

    int fd_ = -1;
};

} // namespace test_http

#pragma once
// Reads one request at a time from a connection of the listener (HttpListener.hpp); bytes read
// past a request stay in the buffer for the next one (pipelining). A body goes from the socket
// straight into its own buffer, after its bytes are taken from the budget. Every size is checked
// against the room left before it is used, so no sum can wrap around.
//
// Its clocks: a connection's first head within headTimeout of the accept, a later one within
// headTimeout of its first byte, the whole request within readTimeout, and a body's bytes at
// the least rate over each headTimeout (HttpListenerLimits). Bytes already waiting when a clock
// runs out came in time, however late this thread reads them: they count.
#include "devserver/http/BodyBudget.hpp"
#include "devserver/http/HttpListener.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace devserver {

class RequestReader {
public:
    using Clock = std::chrono::steady_clock;

    // Takes `bytes` more of the budget for the body being read, through its lease; false when
    // they cannot be had.
    using Charge = std::function<bool(BodyBudget::Lease&, std::size_t)>;

    // `accepted`: when the connection was accepted, from which its first request's head is
    // timed; `heard` is set to the time of each arrival of bytes.
    RequestReader(int fd, const HttpListenerLimits& limits, BodyBudget& budget, Charge charge,
                  Clock::time_point accepted, std::atomic<Clock::rep>& heard);

    enum class Outcome {
        request,
        closed,    // the client closed, or stayed silent for the whole time-out, between requests
        malformed, // 400
        tooLarge,  // 413
        timedOut,  // 408: a request began but did not end in time
        overBudget, // 503: the body would pass the budget of all bodies held at once
    };

    Outcome next(HttpRequestMessage& message);

private:
    Outcome read(HttpRequestMessage& message);

    // Appends `count` bytes of the connection to the body: those already buffered, then the rest
    // received straight into the body's storage (never more, so a next request stays unread).
    // The storage is reserved whole at once (address space only: no page of it is touched before
    // its bytes come, and nothing is copied as it fills), and its size grows by kBodyStep as the
    // bytes come, each step taken from the budget first: a body declared and not sent holds
    // nothing of the memory or the budget.
    Outcome readBody(std::string& body, std::size_t count, BodyBudget::Lease& lease);

    // The body length of the Content-Length headers (0 without one): decimal digits only, every
    // copy the same, at most the body cap.
    Outcome contentLength(const HttpRequestMessage& message, std::size_t& length) const;

    // Waits (until the request's deadline) for more bytes in the buffer; false when the client
    // closed, the connection failed or the time ran out (timedOut_).
    bool fill();

    // Waits (until the request's deadline) for bytes and receives at most `room` of them into
    // `into`; how many, 0 when the client closed, the connection failed or the time ran out
    // (timedOut_).
    std::size_t receive(char* into, std::size_t room);

    // recvmsg into `into`, with when the bytes came in `came`: the system's time stamp of the
    // last of them (SO_TIMESTAMPNS, which the listener asks of every connection), else now.
    ssize_t receiveStamped(char* into, std::size_t room, int flags, Clock::time_point& came);

    // Notes `count` bytes just received, which came at `came`; returns it. A connection is heard,
    // a head's clock starts and a body keeps pace by when its bytes came, however late this
    // thread reads them.
    std::size_t arrived(std::size_t count, Clock::time_point came);

    // One CRLF-ended line of at most kMaxHeaderBytes.
    bool readLine(std::string& line);

    // The chunks, each taken from the budget (through the body's lease) as it is read.
    Outcome readChunked(std::string& body, BodyBudget::Lease& lease);

    // The request line (a token method, a target of visible characters, HTTP/1.0 or HTTP/1.1)
    // and header lines of a token name and a value without control characters but tabs.
    static bool parseHead(const std::string& head, HttpRequestMessage& message);

    // The head's deadline, from its first byte (which came at `first`), when it comes before the
    // request's.
    void startHeadClock(Clock::time_point first) { deadline_ = std::min(deadline_, first + headTimeout_); }

    // The request's deadline; while a body comes, also a head's time from when its bytes last
    // kept pace (paceBytes_, a head's time of bytes at the least rate, came since the mark before):
    // a body is judged over its recent seconds, so bytes sent early buy no stall later, and one
    // that falls behind is ended (408), however long the request's own time.
    Clock::time_point currentDeadline() const;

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
    Clock::time_point lastCame_; // when the last bytes received came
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

// A control character: C0 and DEL.
bool isControl(char c);
// Sends all the bytes (blocking; a send that makes no progress for the socket's send time-out
// fails); whether they went.
bool sendAll(int fd, std::string_view bytes);
// Whether the client keeps the connection open after this request.
bool keepsAlive(const HttpRequestMessage& message);

} // namespace devserver

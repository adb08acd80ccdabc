/*
 * Moves whole frames over a socket without letting one call outlast its deadline. Reading and
 * writing share one loop: check the deadline, poll for a bounded slice, transfer what the socket
 * takes or has without blocking, and go round again for the rest. The same deadline covers a
 * frame's header and body, so a peer that trickles bytes gains no time. A failure may leave part
 * of a frame transferred, with nothing here to resume it.
 */
#include "platform/web/PageChannel.hpp"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

namespace page_channel {

namespace {

// How often a peer's processor time is read while it works: what it may overrun by.
constexpr int workSliceMillis = 20;

timespec secondsAfter(timespec start, double seconds)
{
    const auto whole = static_cast<time_t>(seconds);
    start.tv_sec += whole;
    // The fraction goes to nanoseconds, and one carry is enough since both parts are below a
    // second: 5.9 s plus 1.25 s gives 6 s and 1,150,000,000 ns, carried to 7 s and 150,000,000 ns.
    start.tv_nsec += static_cast<long>((seconds - static_cast<double>(whole)) * 1e9);
    if (start.tv_nsec >= 1'000'000'000L) {
        start.tv_sec += 1;
        start.tv_nsec -= 1'000'000'000L;
    }
    return start;
}

std::chrono::steady_clock::time_point after(double seconds)
{
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

Deadline Deadline::of(pid_t peer, double workSeconds, double wallSeconds)
{
    clockid_t clock{};
    timespec now{};
    // A pid of 0 would name the calling process's own clock, so it is turned away before the call.
    if (peer <= 0 || ::clock_getcpuclockid(peer, &clock) != 0 || ::clock_gettime(clock, &now) != 0) {
        return Deadline(after(workSeconds));
    }
    Deadline deadline(after(wallSeconds));
    deadline.work_ = clock;
    // The limit is an absolute reading of the peer's clock, so work it did before this exchange
    // does not count.
    deadline.workLimit_ = secondsAfter(now, workSeconds);
    return deadline;
}

bool Deadline::passed() const
{
    if (wall_ && std::chrono::steady_clock::now() >= *wall_) {
        return true;
    }
    if (work_) {
        timespec used{};
        // A clock that can no longer be read is a process that has ended.
        return ::clock_gettime(*work_, &used) != 0 || used.tv_sec > workLimit_.tv_sec ||
               (used.tv_sec == workLimit_.tv_sec && used.tv_nsec >= workLimit_.tv_nsec);
    }
    return false;
}

int Deadline::waitMillis() const
{
    // Processor time used by another process wakes no poll, so the wait is cut into slices to read
    // its clock again.
    int wait = work_ ? workSliceMillis : -1;
    if (wall_) {
        // Rounded up: with 0.4 ms left the wait is 1 ms, where 0 would make poll return at once
        // and the loop spin until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wall_ - std::chrono::steady_clock::now());
        const int millis = static_cast<int>(std::max<long long>(0, left.count()));
        wait = wait < 0 ? millis : std::min(wait, millis);
    }
    return wait;
}

namespace {

// Waits until the socket is ready for `events`; false once the deadline has passed.
bool ready(int socket, short events, const Deadline& deadline)
{
    for (;;) {
        if (deadline.passed()) {
            return false;
        }
        pollfd watched{socket, events, 0};
        const int result = ::poll(&watched, 1, deadline.waitMillis());
        if (result > 0) {
            return true; // readable, writable, or hung up (the next call says which)
        }
        if (result < 0 && errno != EINTR) {
            return false;
        }
    }
}

bool readExactly(int socket, char* into, std::size_t count, const Deadline& deadline)
{
    while (count > 0) {
        if (!ready(socket, POLLIN, deadline)) {
            return false;
        }
        // Readiness is only a hint; without MSG_DONTWAIT a recv that finds nothing would block
        // past the deadline.
        const ssize_t got = ::recv(socket, into, count, MSG_DONTWAIT);
        if (got == 0) {
            return false; // the peer has gone
        }
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            return false;
        }
        into += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace

bool write(int socket, std::string_view bytes, Deadline deadline)
{
    while (!bytes.empty()) {
        if (!ready(socket, POLLOUT, deadline)) {
            return false;
        }
        const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::optional<page_wire::Frame> read(int socket, bool fromApp, Deadline deadline)
{
    char header[page_wire::headerBytes];
    if (!readExactly(socket, header, sizeof header, deadline)) {
        return std::nullopt;
    }
    const auto kindAndLength = page_wire::readHeader({header, sizeof header}, fromApp);
    if (!kindAndLength) {
        return std::nullopt;
    }
    // The body is allocated only after the header has been accepted; an empty one reads as
    // complete without waiting.
    page_wire::Frame frame{kindAndLength->first, std::string(kindAndLength->second, '\0')};
    if (!readExactly(socket, frame.body.data(), frame.body.size(), deadline)) {
        return std::nullopt;
    }
    return frame;
}

} // namespace page_channel

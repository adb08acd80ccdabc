#pragma once
// The connections of a server whose first request head has not all come, read on one thread (the
// server's acceptor) without a thread of their own, and bounded: at most `most` at once (one
// more takes the place of the one waiting longest, which is closed), each for `within` of its
// accept (then closed), its head at most `longest` bytes (longer: closed). A connection whose
// client closes first is closed too. Closed here means closed with no answer: what a client
// that said nothing in time gets.
#include <poll.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

class WaitingHeads {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // A connection whose head has all come: its bytes so far, the head and whatever followed it.
    struct Arrived {
        int socket = -1;
        std::string bytes;
        std::size_t headEnd = 0; // where the head's last "\r\n\r\n" ends
        TimePoint accepted;
    };

    WaitingHeads(std::size_t most, std::chrono::milliseconds within, std::size_t longest);
    ~WaitingHeads(); // closes what still waits
    WaitingHeads(const WaitingHeads&) = delete;
    WaitingHeads& operator=(const WaitingHeads&) = delete;

    // Takes a connection accepted at `accepted` (made non-blocking here), and what was read of it
    // past the heads handed over before (a connection given back for its next head keeps the
    // time of its accept).
    void add(int socket, TimePoint accepted, std::string bytes = {});
    // Adds a wait for each connection's bytes to `waits`.
    void watch(std::vector<pollfd>& waits) const;
    // Reads what the connections among `polled` were sent, closes those past their time, too
    // long or ended, and hands over those whose head has all come (theirs to close).
    std::vector<Arrived> read(const std::vector<pollfd>& polled, TimePoint now);
    // Closes the one waiting longest, to free its descriptor; whether there was one.
    bool dropOldest();
    std::size_t size() const { return waiting_.size(); }

private:
    struct Waiting {
        int socket;
        TimePoint accepted;
        std::string bytes;
    };
    std::size_t most_;
    std::chrono::milliseconds within_;
    std::size_t longest_;
    std::vector<Waiting> waiting_; // oldest first
};

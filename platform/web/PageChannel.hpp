#pragma once
// Frames of the page wire (PageWire.hpp) over a stream socket, both ways, each within a deadline
// (the app's side), or waiting as long as it takes (the page process's side, which the app ends
// when it overruns). A peer that has gone, a deadline passed or a frame whose header breaks the
// wire's bounds ends the exchange: nothing is read, false is written.
#include "platform/web/PageWire.hpp"

#include <chrono>
#include <ctime>
#include <optional>
#include <string_view>
#include <sys/types.h>

namespace page_channel {

// When an exchange is given up: at a time in real time, and (the app's side) once the peer has
// worked a given processor time, counted on its own processor clock from now. None: never.
class Deadline {
public:
    Deadline() = default;
    Deadline(std::nullopt_t) {}
    Deadline(std::chrono::steady_clock::time_point wall) : wall_(wall) {}
    // Real time `wallSeconds` from now, and `workSeconds` of the processor time of process `peer`;
    // its processor time alone where its clock cannot be read.
    static Deadline of(pid_t peer, double workSeconds, double wallSeconds);

    bool passed() const;
    // How long one wait for the socket may last, in milliseconds (-1: no bound): until the time
    // in real time, and a short slice while the peer's work is counted.
    int waitMillis() const;

private:
    std::optional<std::chrono::steady_clock::time_point> wall_;
    std::optional<clockid_t> work_;
    timespec workLimit_{};
};

// Writes all of the bytes (never raising SIGPIPE).
bool write(int socket, std::string_view bytes, Deadline deadline);
// Reads one frame from the app (`fromApp`) or from the page process.
std::optional<page_wire::Frame> read(int socket, bool fromApp, Deadline deadline);

} // namespace page_channel

#pragma once
// A page process's standard error (PageProcess.hpp): a socket of its own, never the app's, whose
// lines reach the system log (NSLog, SystemLog.hpp) as "page process N: ...", N the process's
// number in this run of the app. Each line is cut at maxLineBytes and its control characters
// shown as '?', and at most maxBytes of a process's lines are kept: what it writes past that is
// read and left out, told once. A socket rather than a pipe, its end shut for reading: opened
// anew through /proc/self/fd/2 it gives nothing (ENXIO), so a process reads nothing back of its
// own lines, let alone the app's. One thread of its own reads every process's, so that no page
// process waits on the app's main thread nor the main thread on a page process.
//
//     const auto log = page_log::open();   // the program's descriptor 2: log->end
//     ...posix_spawn...; ::close(log->end);
#include <cstddef>
#include <optional>

namespace page_log {

inline constexpr std::size_t maxLineBytes = 2 * 1024;
inline constexpr std::size_t maxBytes = 64 * 1024;

struct Opened {
    int end = -1;       // the process's (close-on-exec): its standard error once duplicated
    unsigned number = 0; // in its lines' prefix
};
// A standard error for a new page process, or nothing when no socket could be made.
std::optional<Opened> open();

} // namespace page_log

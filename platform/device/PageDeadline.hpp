#pragma once
#include <cstddef>

// How long a web page may work at being laid out and drawn: the processor time its page process
// may spend on one request, in seconds. A page that works longer is given up (its process ended)
// and shown as its text. It is counted on the process's own processor clock, not in real time, so
// that a busy machine (other programs, other pages) never gives up an ordinary page for time it
// spent waiting for a core; pageWallSeconds bounds the real time besides, for a process that
// neither works nor answers. The page fuzz target derives its per-input time limit from it
// (fuzz/CMakeLists.txt writes it into the options scripts/fuzz passes), so an input slower than
// the app allows is a finding of a long fuzz run.
inline constexpr double pageDeadlineSeconds = 2;
// The real time one request may take however loaded the machine is: its processor time stretched
// by a machine with five programs ready to run for each core, and a margin.
inline constexpr double pageWallSeconds = 6 * pageDeadlineSeconds;
// A page's first layout costs what its size does (the engine makes an element of every word and
// of every character written without blanks): it may take pageDeadlineSeconds (and
// pageWallSeconds) for each pageBytesPerDeadline bytes of the page begun, so that a long article
// is laid out as a short one is. Every other request (a new width, pictures, a row) has one.
inline constexpr std::size_t pageBytesPerDeadline = 64 * 1024;
inline constexpr double pageDeadlineTimes(std::size_t pageBytes)
{
    return static_cast<double>(pageBytes / pageBytesPerDeadline + 1);
}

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
// A page's first layout costs what its nodes do (the engine makes an element of every word and
// of every character written without blanks, html_page::Reading::nodes): it may take
// pageDeadlineSeconds (and pageWallSeconds) once more for every pageNodesPerDeadline nodes the
// app's own reading of it counts, at most pageMostDeadlineTimes in all, so that a long article is
// laid out as a short one is while a page of few nodes is given up as soon as before. Every
// other request (a new width, pictures, a row) has one deadline.
inline constexpr double pageNodesPerDeadline = 40000;
inline constexpr double pageMostDeadlineTimes = 4;
inline constexpr double pageDeadlineTimes(std::size_t nodes)
{
    const double times = 1 + static_cast<double>(nodes) / pageNodesPerDeadline;
    return times < pageMostDeadlineTimes ? times : pageMostDeadlineTimes;
}

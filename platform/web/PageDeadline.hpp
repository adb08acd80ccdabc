#pragma once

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
// A page's first layout is granted its time in two steps, each by what it costs:
// - reading and styling the page cost what its nodes do, shown or not (the engine makes an
//   element of every word and of every character written without blanks,
//   html_page::Reading::nodes): pageDeadlineTimes(nodes) deadlines by the app's own reading;
// - once the page is read and styled, the page process tells the layout's work
//   (page_wire::Working: its boxes, those under `display: none` left out, each inside tables
//   counted as often as the engine lays it out, html_page::layoutWork), and from then on the
//   layout has pageDeadlineTimes(work) deadlines, whatever was left of the first step's.
// So words nobody sees buy the time they cost to read and no time for laying out what is seen:
// a page of few boxes is given up after one deadline of layout however much it hides. Either
// step may take pageDeadlineSeconds (and pageWallSeconds) once more for every
// pageNodesPerDeadline nodes or boxes (what one deadline reads or lays out of an ordinary page
// in this build, on a loaded machine: the sanitizers' build works four to six times slower, and
// a machine busy on every core stretches processor time by up to twice), at most
// pageMostDeadlineTimes in all, so that a long article (up to 1 MiB, some 300,000 nodes) is laid
// out as a short one is. Every other request (a new width, pictures, a row) has one deadline.
#if defined(__SANITIZE_ADDRESS__)
#define VORLIX_PAGE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLIX_PAGE_SANITIZED 1
#endif
#endif
#ifdef VORLIX_PAGE_SANITIZED
inline constexpr double pageNodesPerDeadline = 5000;
inline constexpr double pageMostDeadlineTimes = 16;
#else
inline constexpr double pageNodesPerDeadline = 40000;
inline constexpr double pageMostDeadlineTimes = 8;
#endif
inline constexpr double pageDeadlineTimes(double nodes)
{
    const double times = 1 + nodes / pageNodesPerDeadline;
    return times < pageMostDeadlineTimes ? times : pageMostDeadlineTimes;
}

#pragma once
// The kernel's limits on a page process (vorlix-page, PageProcess.hpp), besides the wall-clock
// deadline of each request (PageDeadline.hpp), which the app enforces by killing it.
//
// - Memory: an address-space limit (RLIMIT_AS) of pageMemoryMiB; a page that asks for more gets
//   nothing (std::bad_alloc ends the process). Under AddressSanitizer, whose shadow reserves
//   terabytes of address space (which RLIMIT_DATA counts too: the program does not start under
//   either), the sanitizer's own limits hold instead, on resident memory as a thread of its own
//   reads it every so often: past pageMemoryMiB (soft_rss_limit_mb) every allocation fails, as
//   one larger than that at once does (max_allocation_size_mb), and past
//   pageSanitizerHardMemoryMiB (hard_rss_limit_mb) the process is ended.
// - Processor: each request may use pageCpuSecondsPerRequest of processor time (RLIMIT_CPU,
//   moved on before each request; a page's first layout twice pageMostDeadlineTimes that, as
//   its two steps' deadlines may be, PageDeadline.hpp); a backstop should the app no longer be
//   there to kill it. The
//   hard limit, pageCpuSecondsOfLife, is set as the process starts, before any page: without a
//   capability (it has none) it cannot lift it. The app watches the process's time between
//   requests too (PageWatch.hpp).
// - Files: none may be written (RLIMIT_FSIZE 0; the confinement refuses opening one to write).
// - A visit: pictures that arrive change the page no more once the process has used
//   pageVisitCpuSeconds of processor time since the page came (pageVisitCpuSeconds below).
#include "platform/web/PageDeadline.hpp"

#include <cstddef>

inline constexpr std::size_t pageMemoryMiB = 1024;
inline constexpr std::size_t pageSanitizerHardMemoryMiB = 1280;
inline constexpr int pageCpuSecondsPerRequest = 5;
// The processor time a page process spends on one page, from its first layout on, all its work
// for it counted (its layouts and the rows and parts of rows it draws), after which the pictures
// that arrive keep their placeholders: they neither lay the page out again nor are drawn into
// their boxes, and only the rows the person brings into sight are drawn. A server that sends one
// picture per layout, or a page whose pictures' redraws are costly, so keeps a core busy for this
// long per visit, plus one request's work and the drawings asked before it ran out. A new width
// (the person's own doing) is laid out still, within the deadline of its request like every
// other.
inline constexpr double pageVisitCpuSeconds = 3 * pageDeadlineSeconds;
// The most a visit may cost in all, from its page on: its budget and one request's deadline, the
// largest (a first layout's, its reading's and its layout's steps) beyond it. The app ends a
// process past it (PageWatch.hpp).
inline constexpr double pageVisitMostCpuSeconds =
    pageVisitCpuSeconds + 2 * pageMostDeadlineTimes * pageDeadlineSeconds;
// The processor time a page process may use in its life (its hard RLIMIT_CPU): its start and two
// visits. The app gives a new page to a process only while a whole visit fits in what its life
// leaves (PageProcess::serves), so a page never meets it; a process that a page took over and
// that spins where the app does not watch it (the app gone) stops there.
inline constexpr int pageCpuSecondsOfLife = 4 + static_cast<int>(2 * pageVisitMostCpuSeconds);
// The resident memory the page processes may hold together (PageWatch.hpp): past it, one that
// holds more than its share is ended.
inline constexpr std::size_t pageMemoryTogetherMiB = 3 * pageMemoryMiB / 2;
// How long a page process that was just started may take to be ready for its first page (its
// libraries loaded, its fonts found); a page waits for it only when no process was started ahead.
inline constexpr double pageStartSeconds = 60;

// Whether this build is AddressSanitizer's, whose limits hold instead of the address space's.
#ifdef VORLIX_PAGE_SANITIZED
#define VORLIX_PAGE_MEMORY_BY_SANITIZER 1
#endif

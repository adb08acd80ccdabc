#pragma once
// The transport's fixed figures, those no HttpListenerLimits changes (docs/peer.md names them).
#include <chrono>
#include <cstddef>

namespace devserver {

// A body being read whose bytes stopped arriving this long ago (by when they came, however late
// its thread read them) is stalled: a full budget, or a network's full share of it, sheds the
// largest stalled body to make room.
inline constexpr std::chrono::milliseconds kStalledBody{1000};
// A body that finds no room waits this long at most for one to stall and be shed; then it is
// refused (503).
inline constexpr std::chrono::milliseconds kShedWait{2000};
// The largest request head (its line and headers), and the largest trailer of a chunked body
// (413 past it).
inline constexpr std::size_t kMaxHeadBytes = 64 * 1024;
// A body is taken from the budget (and its storage's pages touched) this many bytes at a time,
// as they come.
inline constexpr std::size_t kBodyStepBytes = 64 * 1024;

} // namespace devserver

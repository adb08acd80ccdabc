#pragma once
// How long a test waits in real time for what another thread or process does: an answer over
// loopback, a pool thread's result, a child program's line, a window's event. A waiting test goes
// on the moment its event arrives, so the bound is reached only when something is wrong; it is
// generous because a loaded machine (two busy cores running several test programs side by side)
// can take many times longer than an idle one for the same sound run.
#include <chrono>

inline constexpr double kRealTimeBound = 120;
// The same bound for waits written with std::chrono.
inline constexpr std::chrono::seconds kRealTimeBoundDuration{static_cast<int>(kRealTimeBound)};

#pragma once
// The solver's one numeric tolerance: coefficients, constants and weights closer to zero than
// this are zero. Layout values are points (up to a few thousand), so this is far below anything
// visible and far above the rounding of a few hundred row operations.
#include <cmath>

namespace layout {

inline constexpr double kTolerance = 1e-8;

inline bool nearZero(double value) { return std::fabs(value) < kTolerance; }

} // namespace layout

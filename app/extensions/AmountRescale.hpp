#pragma once
// The re-scaling the records apply to their amounts after mapping (balances, bill amounts):
// operation(amount, add, "0", decimalPlaces), so "12.345" with 2 places is "12.35", "10.00" is
// "10", "" and texts holding "null" are "0". Re-scaling a re-scaled text gives it back.
#include <cstdint>
#include <string>

// decimalPlaces comes from the server as a 64-bit integer: one beyond the range of the
// rounding scale is clamped (operation logs the clamp), never truncated or trapped.
std::string rescaled(const std::string& amount, std::int64_t decimalPlaces);

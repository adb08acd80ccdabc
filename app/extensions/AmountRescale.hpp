#pragma once
// The re-scaling the records apply to their amounts after mapping (balances, bill amounts):
// operation(amount, add, "0", decimalPlaces), so "12.345" with 2 places is "12.35", "10.00" is
// "10", "" and texts holding "null" are "0". Re-scaling a re-scaled text gives it back.
#include <cstdint>
#include <string>

// decimalPlaces comes from the server as a 64-bit integer and goes to operation whole: it
// rounds at exactly that scale, and logs one error line for a scale beyond the 16-bit range.
std::string rescaled(const std::string& amount, std::int64_t decimalPlaces);

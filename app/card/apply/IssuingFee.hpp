#pragma once
// The issuing fee of a card product in the wallet asset that pays it.
#include <cstdint>
#include <string>

// The product's fee (in its own currency) times the rate of the asset's currency to it, rounded
// half away from zero to the asset's decimal places, as plain decimal text without trailing
// zeros: ("10", "0.1235", 2) -> "1.24", ("25", "1.0002", 2) -> "25.01", ("", "1.5", 2) -> "0".
std::string issuingFeeInAsset(const std::string& feeIssuing, const std::string& rate, std::int64_t decimalPlaces);

#pragma once
// The issuing fee of a card product in the wallet asset that pays it.
#include <cstdint>
#include <string>

// The product's fee (in USD) charged in the asset: converted at the rate the fee box shows (USD
// per unit of the asset) and rounded up to the asset's decimal places (chargedAmount), the
// figure the server takes and checks the application's "issuingFee" against, as plain decimal
// text: ("9.90", "1.0842", 2) -> "9.14", ("25", "1.0002", 2) -> "25", ("", "1.5", 2) -> "0".
std::string issuingFeeInAsset(const std::string& feeIssuing, const std::string& rate, std::int64_t decimalPlaces);

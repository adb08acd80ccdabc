/*
 * Passes its arguments on unchanged; chargedAmount does the conversion and the rounding.
 */
#include "app/card/apply/IssuingFee.hpp"

#include "app/extensions/Conversion.hpp"

std::string issuingFeeInAsset(const std::string& feeIssuing, const std::string& rate, std::int64_t decimalPlaces)
{
    return chargedAmount(feeIssuing, rate, decimalPlaces);
}

#include "app/card/apply/IssuingFee.hpp"

#include "app/extensions/StringOperation.hpp"

std::string issuingFeeInAsset(const std::string& feeIssuing, const std::string& rate, std::int64_t decimalPlaces)
{
    return operation(feeIssuing, CommonOperationType::multiply, rate, decimalPlaces);
}

/*
 * Adding "0" keeps the value, so only operation's rounding and formatting take effect.
 */
#include "app/extensions/AmountRescale.hpp"

#include "app/extensions/StringOperation.hpp"

std::string rescaled(const std::string& amount, std::int64_t decimalPlaces)
{
    return operation(amount, CommonOperationType::add, "0", decimalPlaces);
}

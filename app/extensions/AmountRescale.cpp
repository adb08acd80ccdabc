#include "app/extensions/AmountRescale.hpp"

#include "app/extensions/StringOperation.hpp"

#include <algorithm>
#include <limits>

std::string rescaled(const std::string& amount, std::int64_t decimalPlaces)
{
    // Into int first; operation then clamps to the scales that mean something and logs it.
    const auto scale = static_cast<int>(std::clamp<std::int64_t>(decimalPlaces, std::numeric_limits<int>::min(),
                                                                 std::numeric_limits<int>::max()));
    return operation(amount, CommonOperationType::add, "0", scale);
}

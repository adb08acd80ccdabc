/*
 * Holds one formatter for the whole process and adjusts it for each request, so a returned
 * reference shows the settings of the latest _formatter call.
 */
#include "app/extensions/NSNumberFormatterExt.hpp"

#include <algorithm>
#include <limits>

NumberFormatter& NSNumberFormatterExt::formatter()
{
    static NumberFormatter shared = [] {
        NumberFormatter made;
        made.setMinimumIntegerDigits(1);
        made.setNumberStyle(NumberFormatter::Style::none);
        made.setDecimalSeparator(".");
        made.setGroupingSeparator(",");
        made.setCurrencyDecimalSeparator(".");
        made.setCurrencyGroupingSeparator(",");
        made.setLocale("en_US");
        return made;
    }();
    return shared;
}

NumberFormatter& NSNumberFormatterExt::_formatter(std::optional<std::int64_t> scale, const std::string& positiveFormat)
{
    NumberFormatter& shared = formatter();
    // An empty optional compares unequal to 0, so a missing scale also turns the separator on.
    shared.setAlwaysShowsDecimalSeparator(scale != 0);
    const std::int64_t digits = scale.value_or(10);
    // Clamped before the cast, since a 64-bit scale outside the int range would otherwise narrow
    // to an unrelated number.
    shared.setMinimumFractionDigits(static_cast<int>(
        std::clamp<std::int64_t>(digits, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    shared.setPositiveFormat(positiveFormat);
    return shared;
}

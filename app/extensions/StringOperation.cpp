#include "app/extensions/StringOperation.hpp"

#include "app/extensions/CommonLog.hpp"
#include "app/extensions/NSNumberFormatterExt.hpp"
#include "platform/foundation/CharacterSet.hpp"
#include "platform/foundation/TextServices.hpp"
#include "platform/foundation/URL.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <mutex>

namespace {

// An empty operand or one that holds "null" (a server's null printed into the text) is 0.
const std::string& operand(const std::string& text)
{
    static const std::string zero = "0";
    return text.empty() || text.find("null") != std::string::npos ? zero : text;
}

// The platform rounds at a 16-bit scale. Every Decimal has its digits between 10^-128 and
// 10^165, so rounding at a scale beyond either limit gives what rounding at the limit gives;
// only a scale no 16-bit count holds (a server's wild decimalPlaces) is worth a line.
int roundingScale(std::int64_t scale)
{
    const std::int64_t limited = std::clamp<std::int64_t>(scale, std::numeric_limits<std::int16_t>::min(),
                                                          std::numeric_limits<std::int16_t>::max());
    if (limited != scale) {
        Common::LOG(LogLevel::error, "operation: scale outside the 16-bit range, rounded at the limit", scale, limited);
    }
    return static_cast<int>(limited);
}

} // namespace

std::string operation(const std::string& self, CommonOperationType type, const std::string& value,
                      std::optional<std::int64_t> scale, RoundingMode mode, const std::string& positiveFormat)
{
    const Decimal left = Decimal::fromString(operand(self));
    const Decimal right = Decimal::fromString(operand(value));
    // The platform's test reads the divisor as a double before anything else; a divisor that
    // only the normalising makes 0 ("1null") must not reach the division either.
    if (type == CommonOperationType::division && (doubleValue(value) == 0 || right.isZero())) {
        Common::LOG(LogLevel::error, "除数为0!");
        return "0";
    }
    Decimal result;
    switch (type) {
    case CommonOperationType::add:
        result = left + right;
        break;
    case CommonOperationType::reduce:
        result = left - right;
        break;
    case CommonOperationType::multiply:
        result = left * right;
        break;
    case CommonOperationType::division:
        result = left / right;
        break;
    }
    if (scale) {
        result = result.rounded(roundingScale(*scale), mode);
    }
    if (!positiveFormat.empty()) {
        return NSNumberFormatterExt::_formatter(scale, positiveFormat).string(result).value_or("0");
    }
    return result.stringValue();
}

std::string scale(const std::string& self, std::int64_t scale)
{
    return operation(self, CommonOperationType::add, "0", scale);
}

ComparisonResult compare(const std::string& self, const std::string& other)
{
    return Decimal::fromString(self).compare(Decimal::fromString(other));
}

bool isLessThan(const std::string& self, const std::string& other)
{
    return compare(self, other) == ComparisonResult::orderedAscending;
}

bool isGreatThan(const std::string& self, const std::string& other)
{
    return compare(self, other) == ComparisonResult::orderedDescending;
}

bool isEqualTo(const std::string& self, const std::string& other)
{
    return compare(self, other) == ComparisonResult::orderedSame;
}

bool isLessThanOrEqualTo(const std::string& self, const std::string& other)
{
    return compare(self, other) != ComparisonResult::orderedDescending;
}

bool isGreatThanOrEqualTo(const std::string& self, const std::string& other)
{
    return compare(self, other) != ComparisonResult::orderedAscending;
}

bool isBetweenIn(const std::string& self, const std::string& bound1, const std::string& bound2)
{
    const bool inOrder = isLessThanOrEqualTo(bound1, bound2);
    const std::string& lower = inOrder ? bound1 : bound2;
    const std::string& upper = inOrder ? bound2 : bound1;
    return isGreatThanOrEqualTo(self, lower) && isLessThanOrEqualTo(self, upper);
}

namespace {

// The settings of the currency formatter, made on every use.
void setUpCurrencyStyle(NumberFormatter& formatter)
{
    formatter.setLocale("en_US");
    formatter.setNumberStyle(NumberFormatter::Style::currency);
}

} // namespace

std::string Common::currency(const std::string& amount, const std::string& emptyReplace, const std::string& symbol)
{
    if (amount.empty()) {
        return emptyReplace;
    }
    // One formatter for every amount, set up again for each: a setting that does not change
    // builds nothing, so only the first amount (or a new symbol) pays for the format.
    static std::mutex lock;
    static NumberFormatter formatter;
    std::lock_guard guard(lock);
    setUpCurrencyStyle(formatter);
    formatter.setCurrencySymbol(symbol);
    // Rounded as the formatter would (half to even), so that an amount that shows as 0.00
    // shows no minus sign either.
    return formatter.string(Decimal::fromString(amount).rounded(2, RoundingMode::bankers)).value_or("");
}

NumberFormatter Common::numberFormatter()
{
    NumberFormatter formatter;
    setUpCurrencyStyle(formatter);
    return formatter;
}

std::string currency(const std::string& self, const std::string& symbol, const std::string& emptyReplace)
{
    return Common::currency(self, emptyReplace, symbol);
}

std::string setMoneyNubWithType(const std::string& self, NumberFormatter::Style nuberStyle)
{
    NumberFormatter formatter;
    formatter.setNumberStyle(nuberStyle);
    return formatter.string(Double(self).value_or(0)).value_or("");
}

std::string ifEmpty(const std::string& self, const std::string& replacement)
{
    return self.empty() ? replacement : self;
}

std::string addSymbol(const std::string& self)
{
    return self.find('-') != std::string::npos ? self : "+" + self;
}

std::string addMoneySymbol(const std::string& self, const std::string& symbol)
{
    if (!self.empty() && self.front() == '-') {
        return "-" + symbol + self.substr(1);
    }
    return symbol + self;
}

std::string toDecimalString(const std::string& self)
{
    const std::optional<double> number = Double(self);
    if (!number) {
        return self;
    }
    // "%lf" without the process locale: six decimals, correctly rounded; "inf" and "nan" as
    // printf writes them (they read back as NaN).
    char printed[400];
    const auto end = std::to_chars(printed, printed + sizeof printed, *number, std::chars_format::fixed, 6).ptr;
    return Decimal::fromString(std::string_view(printed, static_cast<std::size_t>(end - printed))).stringValue();
}

void decimalString(std::string& self)
{
    self = toDecimalString(self);
}

std::size_t length(const std::string& self)
{
    return text_services::characterCount(self);
}

std::string urlEncoded(const std::string& self)
{
    return addingPercentEncoding(self, CharacterSet::urlQueryAllowed());
}

#pragma once
// Amounts are decimal text everywhere in the app (models, fields, labels, parameters). These
// helpers compute, compare and format such text exactly, through Decimal, never through double.
//
//     operation(balance, CommonOperationType::reduce, fee, 2)   // "10.5" - "0.125" -> "10.38"
//     isGreatThan(amount, balance)                               // decimal comparison
//     currency("1234.5")                                         // "$1,234.50"
//
// The text readings the app uses as String.doubleValue, floatValue, integerValue, boolValue
// come from platform/foundation/NumericReadings.hpp (included here). String.intValue of the app
// is the 64-bit reading: integerValue(text).
#include "app/extensions/CommonOperationType.hpp"
#include "platform/foundation/ComparisonResult.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/foundation/NumberFormatter.hpp"
#include "platform/foundation/NumericReadings.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// self (the left operand) combined with value:
// 1. a division whose divisor reads as 0 through doubleValue(value) (so also "", "abc" and any
//    text containing "null") logs "除数为0!" at error level and gives "0";
// 2. an operand that is empty or contains "null" (lower case, anywhere) counts as "0";
// 3. both are read as decimals (Decimal::fromString: "12abc" is 12, "abc" and "NULL" are NaN);
//    a divisor that is 0 only now ("1null", or "1e-200", below Decimal's range) takes the path
//    of 1, so a zero divisor never gives NaN; otherwise they are combined with the 38-digit
//    rule, and a NaN operand gives "NaN";
// 4. with a scale, the result is rounded at exactly that many decimal places by `mode`, never
//    padded with zeros (a negative scale rounds to tens, hundreds...); a result that rounding
//    takes past Decimal's top is NaN. The scale is the platform's 16-bit rounding scale: one
//    outside -32768...32767 (a server's wild decimalPlaces) is rounded at the nearest limit,
//    which gives the same value, and logged with one error line;
// 5. without a pattern, the result is written as plain text ("1.5", "-0.5", "110", "NaN");
// 6. with a pattern (`positiveFormat`, UTS #35), the result is the text of the shared formatter
//    set up by NSNumberFormatterExt::_formatter(scale, positiveFormat): "#,##0.00" writes
//    1234.5 as "1,234.50"; "0" when the formatter gives no text.
std::string operation(const std::string& self, CommonOperationType type, const std::string& value,
                      std::optional<std::int64_t> scale = std::nullopt, RoundingMode mode = RoundingMode::plain,
                      const std::string& positiveFormat = "");

// self rounded (half away from zero) to `scale` decimal places: operation add "0".
std::string scale(const std::string& self, std::int64_t scale = 2);

// Decimal comparisons of two texts, without operation's normalisation: an empty or non-numeric
// text is NaN, which orders before every number and the same as another NaN. 1.50 equals 1.5.
ComparisonResult compare(const std::string& self, const std::string& other);
bool isLessThan(const std::string& self, const std::string& other);
bool isGreatThan(const std::string& self, const std::string& other);
bool isEqualTo(const std::string& self, const std::string& other);
bool isLessThanOrEqualTo(const std::string& self, const std::string& other);
bool isGreatThanOrEqualTo(const std::string& self, const std::string& other);
// self lies between the two bounds, given in either order, both inclusive.
bool isBetweenIn(const std::string& self, const std::string& bound1, const std::string& bound2);

// United States currency style, through one formatter shared by all calls and set up on each as
// Common::numberFormatter() sets up a new one, with the symbol: the symbol first, "," between
// groups of three, exactly two decimals rounded half to even (0.125 -> "$0.12"), "-" before the
// symbol ("-$3.00"; an amount that rounds to 0 has none). An empty amount gives `emptyReplace`;
// a text that is not a number gives "$NaN".
std::string currency(const std::string& self, const std::string& symbol = "$", const std::string& emptyReplace = "--");
namespace Common {
std::string currency(const std::string& amount, const std::string& emptyReplace = "--", const std::string& symbol = "$");
// A new formatter in currency style for en_US ("$1,234.50"), on every call.
NumberFormatter numberFormatter();
} // namespace Common

// self read strictly as a double (Double(self), 0 when it is none) and formatted by a new
// formatter that has only its style set (the device's locale): "1234.5" in decimal style is
// "1,234.5".
std::string setMoneyNubWithType(const std::string& self, NumberFormatter::Style nuberStyle);

// `replacement` when self is empty, else self.
std::string ifEmpty(const std::string& self, const std::string& replacement);

// "+" in front unless self holds a "-" anywhere ("" gives "+").
std::string addSymbol(const std::string& self);
// The symbol after a leading "-", else in front: "-12.5" -> "-$12.5". No rounding, no grouping.
std::string addMoneySymbol(const std::string& self, const std::string& symbol = "$");

// self read strictly as a double (Double(self): the whole text, no blanks), printed with six
// decimals as "%lf" does, then as plain decimal text: "1.23456789" -> "1.234568", "1e3" ->
// "1000", "0.0000001" -> "0". Text that is no such number comes back unchanged.
std::string toDecimalString(const std::string& self);
// The same, written back into self.
void decimalString(std::string& self);

// String.length: characters as a person counts them, so an emoji of several code points is 1.
// (String.isNotEmpty is !self.empty().)
std::size_t length(const std::string& self);

// Every UTF-8 byte outside the URL-query set (ASCII letters, digits and ! $ & ' ( ) * + , - . /
// : ; = ? @ _ ~) written as %XX.
std::string urlEncoded(const std::string& self);

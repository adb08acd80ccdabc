#pragma once
// The platform's numeric readings of text: what NSString's doubleValue, intValue, boolValue...
// give (lenient: leading white space skipped, the longest numeric prefix read, 0 when there is
// none), and the strict readings of Swift's failable Double(text) and Int(text) (the whole text
// must be the number, else nothing).
#include <cstdint>
#include <optional>
#include <string_view>

// Leading white space (new lines included) is skipped, then the longest prefix of the form
// [+-]digits[.digits][(e|E)[+-]digits] is read ("  -3.5e2x" is -350, ".5" is 0.5); no prefix
// reads 0. Out of range gives ±infinity ("1e400") or 0 ("1e-400"). No hexadecimal, no "inf".
double doubleValue(std::string_view text);
float floatValue(std::string_view text); // the doubleValue rounded to float (±infinity past it)

// Leading white space skipped, then [+-]digits ("12.9" is 12, "abc" is 0); saturating at the
// type's limits, as the platform does.
std::int32_t intValue(std::string_view text);
std::int64_t integerValue(std::string_view text);
inline std::int64_t longLongValue(std::string_view text) { return integerValue(text); }

// After leading white space, an optional sign and any zeros: true when the next character is
// Y, y, T, t or a digit 1-9 ("yes", "True", "-007", "+1"); everything else is false.
bool boolValue(std::string_view text);

// Swift's Double(text): the whole text is one number as the C library reads it in the "C"
// locale (decimal or hexadecimal form, "inf", "infinity", "nan"; "1e400" is +infinity); no
// white space around it; empty text is nothing.
std::optional<double> Double(std::string_view text);

// Swift's Int(text): [+-]digits, the whole text, within 64 bits; else nothing.
std::optional<std::int64_t> Int(std::string_view text);

#pragma once
// Decimal: an exact decimal number, the platform's Decimal (NSDecimalNumber). Amounts travel as
// decimal text; this is what they are computed with, so 0.1 + 0.2 is exactly 0.3.
//
// A value is a sign, an integer coefficient of at most 38 significant digits and a power-of-ten
// exponent from -128 to 127, or NaN (not a number). Every result that needs more than 38
// significant digits (1 / 3) is rounded to 38, half away from zero. + - x are computed exactly
// before that one rounding; / is rounded once from the exact quotient.
//
// Range: a result whose magnitude is below 10^-128 rounds (half away from zero) to a multiple
// of 10^-128, so a very small value becomes 0; a result too large to be written with 38 digits
// and an exponent of at most 127 is NaN. Division by zero is NaN. NaN in gives NaN out.
//
// Values are kept normalised (no trailing zeros in the coefficient where the exponent allows,
// zero without a sign), so -0 and 0, 1.50 and 1.5, 1e2 and 100 are the same value.
//
// Comparison is a total order, as the app compares amounts: NaN orders before every number and
// equals NaN.
#include "platform/foundation/ComparisonResult.hpp"

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

// How a value is rounded to a number of decimal places (the platform's NSRoundingMode).
enum class RoundingMode {
    plain,   // to the nearest, a tie away from zero
    down,    // toward negative infinity
    up,      // toward positive infinity
    bankers, // to the nearest, a tie to the even digit
};

class Decimal {
public:
    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    Decimal() = default; // zero
    Decimal(std::int64_t value);
    // Never from binary floating point: amounts come from text.
    template <std::floating_point F>
    Decimal(F) = delete;
    static Decimal notANumber();

    // The platform's decimal reading of text (NSDecimalNumber(string:)), independent of the
    // locale: leading white space skipped (Unicode White_Space, new lines included), an
    // optional sign, digits with at most one "." (".5" and "5." are numbers), an optional
    // exponent (e or E, an optional sign, digits; "1e" is 1). The longest leading part that
    // forms a number is read ("12abc" is 12, "1,000" is 1); text that does not begin with a
    // number ("", "abc", ".", "-") is NaN. More than 38
    // significant digits are rounded to 38, half away from zero; an exponent beyond the range
    // follows the range rule above ("1e200" is NaN, "1e-200" is 0).
    static Decimal fromString(std::string_view text);

    bool isNaN() const { return nan_; }
    bool isZero() const { return !nan_ && high_ == 0 && low_ == 0; }
    // Less than zero (NaN and zero are not).
    bool isNegative() const { return negative_; }
    // The power of ten of the normalised value (0 for zero and NaN).
    int exponent() const { return exponent_; }
    // The number of digits of the normalised coefficient (0 for zero and NaN).
    int significantDigitCount() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const;

    // Rounded to `scale` digits after the separator (a negative scale rounds to tens, hundreds,
    // ...). A value with no more digits than that is returned as it is: rounding never adds zeros.
    Decimal rounded(int scale, RoundingMode mode = RoundingMode::plain) const;

    // Plain text: "-" for negatives, "." as separator, no grouping, never an exponent, no
    // trailing zeros and no bare "."; zero is "0", NaN is "NaN". 1e20 is "1" and twenty zeros.
    std::string stringValue() const;
    // The nearest double (NaN for NaN).
    double doubleValue() const;

    // NaN < every number; NaN == NaN.
    ComparisonResult compare(const Decimal& other) const;
    friend bool operator==(const Decimal& a, const Decimal& b)
    {
        return a.compare(b) == ComparisonResult::orderedSame;
    }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
    {
        return static_cast<int>(a.compare(b)) <=> 0;
    }

private:
    struct Internals; // the arithmetic, in Decimal.cpp

    // The coefficient, high_ * 2^64 + low_, below 10^38.
    std::uint64_t high_ = 0;
    std::uint64_t low_ = 0;
    std::int16_t exponent_ = 0;
    bool negative_ = false;
    bool nan_ = false;
};

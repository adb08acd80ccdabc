#include "platform/foundation/Decimal.hpp"

#include "platform/foundation/AsciiCharacters.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <limits>
#include <vector>

#include <gmpxx.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

// The coefficient is kept in 128 bits (10^38 < 2^127), so a value is small and copied freely.
// Results that fit 38 digits are computed in 128-bit integers; everything wider (products,
// aligned sums, quotients, long inputs) goes through GMP and is rounded once, from the exact
// value, to 38 digits.

namespace {

using u128 = unsigned __int128;
static_assert(sizeof(unsigned long) == 8, "GMP's unsigned long must hold a 64-bit half of the coefficient");

constexpr int kMaxDigits = Decimal::maxDigits;
constexpr std::int64_t kMinExponent = Decimal::minExponent;
constexpr std::int64_t kMaxExponent = Decimal::maxExponent;

constexpr std::array<u128, kMaxDigits + 1> makePowersOfTen()
{
    std::array<u128, kMaxDigits + 1> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < powers.size(); ++i) {
        powers[i] = powers[i - 1] * 10;
    }
    return powers;
}

// 10^0 ... 10^38.
constexpr auto kPowerOfTen = makePowersOfTen();

// The number of decimal digits of c > 0.
int digitCount(u128 c)
{
    int n = 1;
    while (n <= kMaxDigits && c >= kPowerOfTen[static_cast<std::size_t>(n)]) {
        ++n;
    }
    return n;
}

// 10^k as a big integer. The widest number ever formed is a sum aligned across the whole
// exponent range (38 + 255 digits), so the table covers every k the arithmetic asks for.
const mpz_class& bigPowerOfTen(std::int64_t k)
{
    static const std::vector<mpz_class> table = [] {
        std::vector<mpz_class> powers(320);
        powers[0] = 1;
        for (std::size_t i = 1; i < powers.size(); ++i) {
            powers[i] = powers[i - 1] * 10;
        }
        return powers;
    }();
    return table.at(static_cast<std::size_t>(k));
}

// The number of decimal digits of c > 0.
std::int64_t digitCount(const mpz_class& c)
{
    auto n = static_cast<std::int64_t>(mpz_sizeinbase(c.get_mpz_t(), 10)); // exact or one too many
    if (n > 1 && c < bigPowerOfTen(n - 1)) {
        --n;
    }
    return n;
}

mpz_class toBig(u128 value)
{
    const std::uint64_t words[2] = {static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64)};
    mpz_class big;
    mpz_import(big.get_mpz_t(), 2, -1, sizeof(std::uint64_t), 0, 0, words);
    return big;
}

// value < 2^128.
u128 fromBig(const mpz_class& value)
{
    std::uint64_t words[2] = {0, 0};
    std::size_t count = 0;
    mpz_export(words, &count, -1, sizeof(std::uint64_t), 0, 0, value.get_mpz_t());
    return (static_cast<u128>(words[1]) << 64) | words[0];
}

// Whether dropping digits moves the kept part one unit away from zero. `half` compares the
// dropped part with half a unit (-1 below, 0 exactly, 1 above); `inexact`: something nonzero
// is dropped; `odd`: the kept part is odd.
bool roundsAway(RoundingMode mode, bool negative, int half, bool inexact, bool odd)
{
    switch (mode) {
    case RoundingMode::plain:
        return half >= 0;
    case RoundingMode::bankers:
        return half > 0 || (half == 0 && odd);
    case RoundingMode::down:
        return negative && inexact;
    case RoundingMode::up:
        return !negative && inexact;
    }
    return false;
}

int sign(int value) { return (value > 0) - (value < 0); }

// Drops the last `drop` > 0 digits of c (> 0), rounding by `mode`. `sticky`: the exact value
// has a nonzero part beyond c (a division's remainder), which breaks a tie.
void dropDigits(mpz_class& c, std::int64_t drop, bool sticky, bool negative, RoundingMode mode)
{
    if (drop > digitCount(c)) {
        // All of c lies below half a unit of the new last place.
        c = roundsAway(mode, negative, -1, true, false) ? 1 : 0;
        return;
    }
    mpz_class quotient;
    mpz_class remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), c.get_mpz_t(), bigPowerOfTen(drop).get_mpz_t());
    mpz_class twice = remainder << 1;
    int half = sign(mpz_cmp(twice.get_mpz_t(), bigPowerOfTen(drop).get_mpz_t()));
    if (half == 0 && sticky) {
        half = 1;
    }
    const bool inexact = sgn(remainder) != 0 || sticky;
    if (roundsAway(mode, negative, half, inexact, mpz_odd_p(quotient.get_mpz_t()) != 0)) {
        quotient += 1;
    }
    c = std::move(quotient);
}


// The byte offset after the leading white space (Unicode White_Space, new lines included), as
// the platform's scanner skips it; the same set as the numeric readings of text.
std::size_t skipLeadingWhiteSpace(std::string_view text)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            const char c = text[offset];
            if (c != ' ' && (c < '\t' || c > '\r')) {
                break;
            }
            ++offset;
            continue;
        }
        auto next = static_cast<int32_t>(offset);
        UChar32 c = 0;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), next, static_cast<int32_t>(text.size()), c);
        if (c < 0 || !u_isUWhiteSpace(c)) {
            break;
        }
        offset = static_cast<std::size_t>(next);
    }
    return offset;
}

// The digits of c > 0, at most 38 of them.
std::string digitsOf(u128 c)
{
    char buffer[48];
    char* end = buffer;
    if ((c >> 64) == 0) {
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(c)).ptr;
    } else {
        // c < 10^38, so both halves in base 10^19 fit 64 bits.
        const u128 base = kPowerOfTen[19];
        end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(c / base)).ptr;
        const auto low = static_cast<std::uint64_t>(c % base);
        char lowDigits[20];
        char* lowEnd = std::to_chars(lowDigits, lowDigits + sizeof lowDigits, low).ptr;
        const auto lowCount = lowEnd - lowDigits;
        end = std::fill_n(end, 19 - lowCount, '0');
        end = std::copy(lowDigits, lowEnd, end);
    }
    return std::string(buffer, end);
}

} // namespace

struct Decimal::Internals {
    static u128 coefficient(const Decimal& value) { return (static_cast<u128>(value.high_) << 64) | value.low_; }

    // The value (-1)^negative * c * 10^exponent for c of at most 38 digits: normalised, or
    // rounded into range, or NaN past the top of the range.
    static Decimal make(bool negative, u128 c, std::int64_t exponent)
    {
        if (c == 0) {
            return Decimal();
        }
        if (exponent < kMinExponent) {
            mpz_class big = toBig(c);
            return finish(negative, big, exponent, false);
        }
        // No trailing zeros while the exponent can take them.
        if ((c >> 64) == 0) {
            auto small = static_cast<std::uint64_t>(c);
            while (exponent < kMaxExponent && small % 10 == 0) {
                small /= 10;
                ++exponent;
            }
            c = small;
        } else {
            while (exponent < kMaxExponent && c % 10 == 0) {
                c /= 10;
                ++exponent;
            }
        }
        // Above the top exponent, the coefficient takes zeros while it has room.
        while (exponent > kMaxExponent && c < kPowerOfTen[kMaxDigits - 1]) {
            c *= 10;
            --exponent;
        }
        if (exponent > kMaxExponent) {
            return notANumber();
        }
        Decimal value;
        value.high_ = static_cast<std::uint64_t>(c >> 64);
        value.low_ = static_cast<std::uint64_t>(c);
        value.exponent_ = static_cast<std::int16_t>(exponent);
        value.negative_ = negative;
        return value;
    }

    // The exact value (-1)^negative * (c + a sticky fraction) * 10^exponent rounded, half away
    // from zero, to 38 digits and to no place below 10^-128, once.
    static Decimal finish(bool negative, mpz_class& c, std::int64_t exponent, bool sticky)
    {
        if (sgn(c) == 0) {
            return Decimal();
        }
        const std::int64_t drop = std::max(digitCount(c) - kMaxDigits, kMinExponent - exponent);
        if (drop > 0) {
            dropDigits(c, drop, sticky, negative, RoundingMode::plain);
            exponent += drop;
            if (sgn(c) == 0) {
                return Decimal();
            }
        }
        u128 small = fromBig(c);
        if (small == kPowerOfTen[kMaxDigits]) { // rounded up to a 39th digit
            small = kPowerOfTen[kMaxDigits - 1];
            ++exponent;
        }
        return make(negative, small, exponent);
    }

    static Decimal add(const Decimal& a, const Decimal& b, bool subtract)
    {
        if (a.nan_ || b.nan_) {
            return notANumber();
        }
        if (b.isZero()) {
            return a;
        }
        if (a.isZero()) {
            return subtract ? -b : b;
        }
        const bool negativeB = b.negative_ != subtract;
        const u128 ca = coefficient(a);
        const u128 cb = coefficient(b);
        const std::int64_t exponent = std::min(a.exponent_, b.exponent_);
        const std::int64_t shiftA = a.exponent_ - exponent;
        const std::int64_t shiftB = b.exponent_ - exponent;
        if (digitCount(ca) + shiftA <= kMaxDigits && digitCount(cb) + shiftB <= kMaxDigits) {
            // Both aligned coefficients stay below 10^38, their sum below 2^128.
            const u128 x = ca * kPowerOfTen[static_cast<std::size_t>(shiftA)];
            const u128 y = cb * kPowerOfTen[static_cast<std::size_t>(shiftB)];
            if (a.negative_ == negativeB) {
                const u128 sum = x + y;
                if (sum < kPowerOfTen[kMaxDigits]) {
                    return make(a.negative_, sum, exponent);
                }
            } else {
                return x >= y ? make(a.negative_, x - y, exponent) : make(negativeB, y - x, exponent);
            }
        }
        mpz_class x = toBig(ca) * bigPowerOfTen(shiftA);
        mpz_class y = toBig(cb) * bigPowerOfTen(shiftB);
        if (a.negative_) {
            x = -x;
        }
        if (negativeB) {
            y = -y;
        }
        mpz_class sum = x + y;
        const bool negative = sgn(sum) < 0;
        sum = abs(sum);
        return finish(negative, sum, exponent, false);
    }

    static Decimal multiply(const Decimal& a, const Decimal& b)
    {
        if (a.nan_ || b.nan_) {
            return notANumber();
        }
        if (a.isZero() || b.isZero()) {
            return Decimal();
        }
        const bool negative = a.negative_ != b.negative_;
        const std::int64_t exponent = std::int64_t{a.exponent_} + b.exponent_;
        if (a.high_ == 0 && b.high_ == 0) {
            const u128 product = static_cast<u128>(a.low_) * b.low_;
            if (product < kPowerOfTen[kMaxDigits]) {
                return make(negative, product, exponent);
            }
        }
        mpz_class product = toBig(coefficient(a)) * toBig(coefficient(b));
        return finish(negative, product, exponent, false);
    }

    static Decimal divide(const Decimal& a, const Decimal& b)
    {
        if (a.nan_ || b.nan_ || b.isZero()) {
            return notANumber();
        }
        if (a.isZero()) {
            return Decimal();
        }
        const u128 ca = coefficient(a);
        const u128 cb = coefficient(b);
        // Scale the dividend so that the integer quotient has at least 39 digits: one more than
        // is kept, so that the remainder only ever breaks a tie.
        const std::int64_t scale = std::max(0, kMaxDigits + 1 + digitCount(cb) - digitCount(ca));
        mpz_class dividend = toBig(ca) * bigPowerOfTen(scale);
        mpz_class quotient;
        mpz_class remainder;
        mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), dividend.get_mpz_t(), toBig(cb).get_mpz_t());
        const std::int64_t exponent = std::int64_t{a.exponent_} - b.exponent_ - scale;
        return finish(a.negative_ != b.negative_, quotient, exponent, sgn(remainder) != 0);
    }

    static Decimal parse(std::string_view text)
    {
        std::size_t i = skipLeadingWhiteSpace(text);
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        // The significant digits (leading zeros skipped), at most 40 of them: enough to round
        // to 38 once; what lies beyond only counts as nonzero or not.
        constexpr int keptLimit = kMaxDigits + 2;
        char kept[keptLimit];
        int keptCount = 0;
        bool sticky = false;
        bool anyDigit = false;
        bool point = false;
        std::int64_t exponent = 0;
        for (; i < text.size(); ++i) {
            const char ch = text[i];
            if (ch == '.') {
                if (point) {
                    break;
                }
                point = true;
                continue;
            }
            if (!ascii::isDigit(ch)) {
                break;
            }
            anyDigit = true;
            if (keptCount == 0 && ch == '0') {
                exponent -= point ? 1 : 0;
            } else if (keptCount < keptLimit) {
                kept[keptCount++] = ch;
                exponent -= point ? 1 : 0;
            } else {
                exponent += point ? 0 : 1;
                sticky = sticky || ch != '0';
            }
        }
        if (!anyDigit) {
            return notANumber();
        }
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            std::size_t j = i + 1;
            bool negativeExponent = false;
            if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
                negativeExponent = text[j] == '-';
                ++j;
            }
            if (j < text.size() && ascii::isDigit(text[j])) {
                // Far past the range either way; the cap keeps the sum from overflowing.
                constexpr std::int64_t cap = 1'000'000'000;
                std::int64_t value = 0;
                for (; j < text.size() && ascii::isDigit(text[j]); ++j) {
                    value = std::min(value * 10 + (text[j] - '0'), cap);
                }
                exponent += negativeExponent ? -value : value;
            }
        }
        if (keptCount == 0) {
            return Decimal();
        }
        if (keptCount <= kMaxDigits) {
            u128 c = 0;
            for (int k = 0; k < keptCount; ++k) {
                c = c * 10 + static_cast<unsigned>(kept[k] - '0');
            }
            return make(negative, c, exponent);
        }
        mpz_class c(std::string(kept, static_cast<std::size_t>(keptCount)), 10);
        return finish(negative, c, exponent, sticky);
    }

    static Decimal rounded(const Decimal& value, int scale, RoundingMode mode)
    {
        const std::int64_t target = -std::int64_t{scale};
        if (value.nan_ || value.isZero() || value.exponent_ >= target) {
            return value;
        }
        const std::int64_t drop = target - value.exponent_;
        const u128 c = coefficient(value);
        u128 kept = 0;
        if (drop > digitCount(c)) {
            kept = roundsAway(mode, value.negative_, -1, true, false) ? 1 : 0;
        } else {
            const u128 unit = kPowerOfTen[static_cast<std::size_t>(drop)];
            kept = c / unit;
            const u128 remainder = c % unit;
            const int half = remainder * 2 < unit ? -1 : (remainder * 2 == unit ? 0 : 1);
            if (roundsAway(mode, value.negative_, half, remainder != 0, (kept & 1) != 0)) {
                ++kept;
            }
        }
        return make(value.negative_, kept, target);
    }
};

Decimal::Decimal(std::int64_t value)
{
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    *this = Internals::make(negative, magnitude, 0);
}

Decimal Decimal::notANumber()
{
    Decimal value;
    value.nan_ = true;
    return value;
}

Decimal Decimal::fromString(std::string_view text)
{
    return Internals::parse(text);
}

int Decimal::significantDigitCount() const
{
    return nan_ || isZero() ? 0 : digitCount(Internals::coefficient(*this));
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    return Decimal::Internals::add(a, b, false);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return Decimal::Internals::add(a, b, true);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    return Decimal::Internals::multiply(a, b);
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    return Decimal::Internals::divide(a, b);
}

Decimal Decimal::operator-() const
{
    Decimal value = *this;
    if (!nan_ && !isZero()) {
        value.negative_ = !negative_;
    }
    return value;
}

Decimal Decimal::rounded(int scale, RoundingMode mode) const
{
    return Internals::rounded(*this, scale, mode);
}

std::string Decimal::stringValue() const
{
    if (nan_) {
        return "NaN";
    }
    if (isZero()) {
        return "0";
    }
    const std::string digits = digitsOf(Internals::coefficient(*this));
    std::string text = negative_ ? "-" : "";
    if (exponent_ >= 0) {
        text += digits;
        text.append(static_cast<std::size_t>(exponent_), '0');
        return text;
    }
    const auto fraction = static_cast<std::size_t>(-exponent_);
    if (fraction >= digits.size()) {
        text += "0.";
        text.append(fraction - digits.size(), '0');
        text += digits;
    } else {
        text.append(digits, 0, digits.size() - fraction);
        text += '.';
        text.append(digits, digits.size() - fraction);
    }
    return text;
}

double Decimal::doubleValue() const
{
    if (nan_) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (isZero()) {
        return 0;
    }
    const std::string text = digitsOf(Internals::coefficient(*this)) + "e" + std::to_string(exponent_);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value); // always within double's range
    return negative_ ? -value : value;
}

ComparisonResult Decimal::compare(const Decimal& other) const
{
    if (nan_ || other.nan_) {
        return nan_ == other.nan_ ? ComparisonResult::orderedSame
                                  : (nan_ ? ComparisonResult::orderedAscending : ComparisonResult::orderedDescending);
    }
    const int signA = isZero() ? 0 : (negative_ ? -1 : 1);
    const int signB = other.isZero() ? 0 : (other.negative_ ? -1 : 1);
    int order = 0;
    if (signA != signB) {
        order = signA < signB ? -1 : 1;
    } else if (signA != 0) {
        u128 ca = Internals::coefficient(*this);
        u128 cb = Internals::coefficient(other);
        // The place of the leading digit decides, unless it is the same place; then aligning
        // the coefficients keeps both within 38 digits.
        const int leadA = exponent_ + digitCount(ca);
        const int leadB = other.exponent_ + digitCount(cb);
        if (leadA != leadB) {
            order = leadA < leadB ? -1 : 1;
        } else {
            if (exponent_ > other.exponent_) {
                ca *= kPowerOfTen[static_cast<std::size_t>(exponent_ - other.exponent_)];
            } else {
                cb *= kPowerOfTen[static_cast<std::size_t>(other.exponent_ - exponent_)];
            }
            order = ca < cb ? -1 : (ca == cb ? 0 : 1);
        }
        order *= signA;
    }
    return static_cast<ComparisonResult>(order);
}

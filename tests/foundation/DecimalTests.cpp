/*
 * Checks Decimal through its text form: most cases parse a string, calculate or round, and compare
 * stringValue() with the exact expected digits. The tests cover reading, the limit of 38
 * significant digits, arithmetic, NaN, both ends of the range, rounding to a scale and ordering.
 * The last one replays a file of cases with known answers. Since d() and text() are the way in for
 * nearly all of them, a mistake in parsing can make tests of other operations fail too.
 */
#include "platform/foundation/Decimal.hpp"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

Decimal d(std::string_view text)
{
    return Decimal::fromString(text);
}

// Parses and prints again, so expected values must be written in the printed form: "-12.50" has to
// be expected as "-12.5".
std::string text(std::string_view input)
{
    return d(input).stringValue();
}

TEST(Decimal, ReadsTheLongestLeadingNumber)
{
    // Reading stops at the first character that can't continue the number, and an exponent without
    // digits is dropped, so "1e+" is 1. Without a digit in front the result is NaN. The literals
    // with \x are split before the 5 because a hex escape would otherwise take it in as another
    // digit.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12", "12"},          {"-12.50", "-12.5"},   {"+5", "5"},         {".5", "0.5"},
        {"5.", "5"},           {"-.5", "-0.5"},       {"  7", "7"},        {"\t\n-3", "-3"},
        {"12abc", "12"},       {"1,000", "1"},        {"1.2.3", "1.2"},    {"1e3", "1000"},
        {"1E+3", "1000"},      {"25e-3", "0.025"},    {"1e", "1"},         {"1e+", "1"},
        {"2.5e-x", "2.5"},     {"0.000", "0"},        {"-0", "0"},         {"-0e5", "0"},
        {"007.100", "7.1"},    {"", "NaN"},           {"abc", "NaN"},      {".", "NaN"},
        {"-", "NaN"},          {"+.e5", "NaN"},       {"NaN", "NaN"},      {"null", "NaN"},
        {"e5", "NaN"},         {"- 5", "NaN"},        {"\xC2\xA0\xE3\x80\x80" "5", "5"}, // no-break and ideographic spaces
        {"\xC2" "5", "NaN"}, // a broken UTF-8 sequence is no white space
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(text(input), expected) << "input \"" << input << "\"";
    }
}

TEST(Decimal, KeepsAtMost38SignificantDigitsRoundingHalfAwayFromZero)
{
    // 40 digits in: rounded once at the 38th.
    EXPECT_EQ(text("1234567890123456789012345678901234567850"), "1234567890123456789012345678901234567900");
    // The limit counts significant digits: the zero before the point is not one of them, so 38
    // digits follow the point.
    EXPECT_EQ(text("-0.1234567890123456789012345678901234567850"), "-0.12345678901234567890123456789012345679");
    // Rounding up carries through all the nines and leaves a 1 followed by zeros.
    EXPECT_EQ(text("9999999999999999999999999999999999999950"), "10000000000000000000000000000000000000000");
    // Only the first dropped digit decides a tie away from zero, however long the tail.
    EXPECT_EQ(text("1.23456789012345678901234567890123456744999999"), "1.2345678901234567890123456789012345674");
    // The dropped part is exactly a half here, so the last kept digit goes from 4 to 5. The case
    // above drops 4999999, which would also round up if it were first rounded to 5.
    EXPECT_EQ(text("1.23456789012345678901234567890123456745000000"), "1.2345678901234567890123456789012345675");
    EXPECT_EQ(text("-123456789012345678901234567890123456785e-3"), "-123456789012345678901234567890123456.79");
    EXPECT_EQ(d("99999999999999999999999999999999999999").significantDigitCount(), 38);

    EXPECT_EQ((Decimal(1) / Decimal(3)).stringValue(), "0." + std::string(38, '3'));
    // The 38th digit of 0.666... is followed by another 6 and becomes 7. The negative quotient
    // below moves away from zero in the same way.
    EXPECT_EQ((Decimal(2) / Decimal(3)).stringValue(), "0." + std::string(37, '6') + "7");
    EXPECT_EQ((Decimal(-2) / Decimal(3)).stringValue(), "-0." + std::string(37, '6') + "7");
    EXPECT_EQ((Decimal(1) / Decimal(3)).significantDigitCount(), 38);
    // A product needing 76 digits is rounded from the exact product.
    const Decimal big = d("99999999999999999999999999999999999999");
    // The exact square is 10^76 - 2*10^38 + 1: 37 nines, an 8, 37 zeros and a 1. Its first 38
    // digits are kept, and the tail is far below a half.
    EXPECT_EQ((big * big).stringValue(), std::string(37, '9') + "8" + std::string(38, '0'));
}

TEST(Decimal, ArithmeticIsExact)
{
    EXPECT_EQ((d("0.1") + d("0.2")).stringValue(), "0.3");
    EXPECT_EQ((d("100") * d("1.10")).stringValue(), "110");
    EXPECT_EQ((d("1.50") + d("0")).stringValue(), "1.5");
    EXPECT_EQ((d("5") - d("7.25")).stringValue(), "-2.25");
    EXPECT_EQ((d("0.3") - d("0.1") - d("0.2")).stringValue(), "0");
    // The sum needs 31 digits, from 10^10 down to 10^-20, and so fits without rounding.
    EXPECT_EQ((d("1e10") + d("1e-20")).stringValue(), "10000000000.00000000000000000001");
    EXPECT_EQ((d("1e20") + d("1e-20")).stringValue(), "100000000000000000000"); // 41 digits: rounded
    EXPECT_EQ((d("-1.5") * d("-2")).stringValue(), "3");
    EXPECT_EQ((d("7") / d("-8")).stringValue(), "-0.875");
    EXPECT_EQ((d("1") / d("0.0001")).stringValue(), "10000");
    EXPECT_EQ((-d("4.2")).stringValue(), "-4.2");
    // Zero has no sign, so negating it must not print "-0".
    EXPECT_EQ((-Decimal()).stringValue(), "0");
}

// NaN passes through every operation, even a multiplication by zero. Division by zero gives NaN as
// well, whether the dividend is 5 or 0.
TEST(Decimal, NaNAndDivisionByZeroGiveNaN)
{
    const Decimal nan = Decimal::notANumber();
    EXPECT_TRUE((nan + Decimal(1)).isNaN());
    EXPECT_TRUE((Decimal(1) - nan).isNaN());
    EXPECT_TRUE((nan * Decimal(0)).isNaN());
    EXPECT_TRUE((Decimal(0) / nan).isNaN());
    EXPECT_TRUE((Decimal(5) / Decimal(0)).isNaN());
    EXPECT_TRUE((Decimal(0) / Decimal(0)).isNaN());
    EXPECT_TRUE(nan.rounded(2).isNaN());
    EXPECT_TRUE(std::isnan(nan.doubleValue()));
    EXPECT_EQ(nan.stringValue(), "NaN");
}

TEST(Decimal, RangeEndsInZeroBelowAndNaNAbove)
{
    // The largest value: 38 nines at exponent 127; one more unit is NaN.
    const std::string largest = std::string(38, '9') + std::string(127, '0');
    EXPECT_EQ(text(largest), largest);
    EXPECT_EQ(d(largest).exponent(), 127);
    EXPECT_TRUE((d(largest) + d("1e127")).isNaN());
    EXPECT_TRUE(d("1e200").isNaN());
    // This exponent has 21 digits and exceeds a 64-bit integer, so reading it must not wrap round
    // into a valid value.
    EXPECT_TRUE(d("1e999999999999999999999").isNaN());
    // 164 - 127 leaves 37 zeros to be held in the coefficient, which makes 38 digits with the 1. A
    // larger power of ten would need a 39th.
    EXPECT_EQ(text("1e164"), "1" + std::string(164, '0')); // a 38-digit coefficient at 10^127
    EXPECT_TRUE((d("1e100") * d("1e100")).isNaN());
    // Below 10^-128 values round to that place, half away from zero.
    EXPECT_EQ(text("1e-128"), "0." + std::string(127, '0') + "1");
    EXPECT_EQ(text("5e-129"), "0." + std::string(127, '0') + "1");
    EXPECT_EQ(text("4.9e-129"), "0");
    EXPECT_EQ(text("1e-999999999999"), "0");
    EXPECT_EQ((d("1e-100") * d("1e-100")).stringValue(), "0");
    // The quotient is 3.33...e-128. Only one digit is left above the smallest place, although the
    // division could supply 38.
    EXPECT_EQ((d("1e-100") / d("3e27")).stringValue(), "0." + std::string(127, '0') + "3");
}

TEST(Decimal, RoundsToAScaleInEachMode)
{
    struct Case {
        const char* value;
        int scale;
        RoundingMode mode;
        std::string expected;
    };
    using M = RoundingMode;
    // plain takes a half away from zero and bankers takes it to the even neighbour. up and down go
    // towards positive and negative infinity, not away from and towards zero: -2.9 up is -2 and
    // -2.1 down is -3. A negative scale rounds left of the point, so 1250 at -2 becomes 1300 with
    // plain, but 1200 with bankers because 12 is even.
    const Case cases[] = {
        {"1.005", 2, M::plain, "1.01"},   {"-1.005", 2, M::plain, "-1.01"}, {"2.5", 0, M::plain, "3"},
        {"-2.5", 0, M::plain, "-3"},      {"2.345", 2, M::plain, "2.35"},   {"2.344", 2, M::plain, "2.34"},
        {"2.5", 0, M::bankers, "2"},      {"3.5", 0, M::bankers, "4"},      {"-2.5", 0, M::bankers, "-2"},
        {"2.51", 0, M::bankers, "3"},     {"0.125", 2, M::bankers, "0.12"}, {"0.135", 2, M::bankers, "0.14"},
        {"2.1", 0, M::up, "3"},           {"-2.9", 0, M::up, "-2"},         {"2.9", 0, M::down, "2"},
        {"-2.1", 0, M::down, "-3"},       {"2", 0, M::up, "2"},             {"-0.001", 2, M::down, "-0.01"},
        {"-0.001", 2, M::up, "0"},        {"0.001", 2, M::plain, "0"},      {"0.0049", 2, M::up, "0.01"},
        {"1234", -2, M::plain, "1200"},   {"1250", -2, M::plain, "1300"},   {"1250", -2, M::bankers, "1200"},
        {"1201", -2, M::up, "1300"},      {"-1201", -2, M::down, "-1300"},  {"99.96", 1, M::plain, "100"},
        {"1.10", 2, M::plain, "1.1"},     {"2.5", 2, M::plain, "2.5"},      {"1e20", 2, M::plain, "100000000000000000000"},
        {"0", 2, M::up, "0"},             {"5", -3, M::up, "1000"},         {"5", -3, M::plain, "0"},
        {"0.0000001", 38, M::plain, "0.0000001"},
        {"5", -300, M::up, "NaN"}, // 10^300 is past the range
        {"5", -32768, M::plain, "0"},
        {"1e-128", 32767, M::plain, "0." + std::string(127, '0') + "1"}, // nothing to round
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d(c.value).rounded(c.scale, c.mode).stringValue(), c.expected)
            << c.value << " at scale " << c.scale << " mode " << static_cast<int>(c.mode);
    }
}

TEST(Decimal, PlainTextHasNoExponentNoTrailingZerosAndNoBarePoint)
{
    EXPECT_EQ(text("1.50"), "1.5");
    EXPECT_EQ(text("2.00"), "2");
    EXPECT_EQ(text("-0.50"), "-0.5");
    EXPECT_EQ(text("0"), "0");
    EXPECT_EQ(text("1e20"), "1" + std::string(20, '0'));
    EXPECT_EQ(text("1.5e-10"), "0.00000000015");
    EXPECT_EQ(text("123.456e1"), "1234.56");
    // The magnitude of this value is one more than the largest int64, so it can't be obtained by
    // negating within that type.
    EXPECT_EQ(Decimal(std::numeric_limits<std::int64_t>::min()).stringValue(), "-9223372036854775808");
    EXPECT_EQ(Decimal(1200).stringValue(), "1200");
}

TEST(Decimal, ComparesByValueWithNaNFirst)
{
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_EQ(d("0"), d("-0"));
    EXPECT_EQ(d("1e2"), d("100"));
    // Unlike a floating-point NaN, this one equals itself and sorts before every number, which
    // gives the values a total order.
    EXPECT_EQ(Decimal::notANumber(), d(""));
    EXPECT_LT(Decimal::notANumber(), d("-1e127"));
    EXPECT_GT(d("0"), Decimal::notANumber());
    EXPECT_LT(d("-2"), d("-1.99"));
    EXPECT_LT(d("0.999999999999999999999999999999999999"), d("1"));
    EXPECT_LT(d("-1"), d("0"));
    // The coefficient 9 is greater than 1, but the exponents differ, so comparing coefficients
    // alone would give the wrong order.
    EXPECT_LT(d("9e-5"), d("1e-4"));
    // The two differ only in the 38th digit, which a comparison through double would lose.
    EXPECT_GT(d("12345678901234567890123456789012345678"), d("12345678901234567890123456789012345677"));
    EXPECT_EQ(d("1.5").compare(d("2")), ComparisonResult::orderedAscending);
    EXPECT_EQ(d("2").compare(d("1.5")), ComparisonResult::orderedDescending);
    EXPECT_EQ(d("2").compare(d("2.0")), ComparisonResult::orderedSame);
}

TEST(Decimal, DoubleValueIsTheNearestDouble)
{
    // Exact equality is intended: the result must be the same double the compiler chooses for the
    // literal.
    EXPECT_EQ(d("0.1").doubleValue(), 0.1);
    EXPECT_EQ(d("-1234.5678").doubleValue(), -1234.5678);
    EXPECT_EQ(d("1e127").doubleValue(), 1e127);
    EXPECT_EQ(Decimal().doubleValue(), 0.0);
}

// Thousands of random cases answered by Python's decimal module with the same rules
// (tests/foundation/data/make_decimal_cases.py).
TEST(Decimal, AgreesWithAReferenceImplementation)
{
    std::ifstream file(std::string(VORLIX_TEST_DATA) + "/decimal_cases.txt");
    // Without this check a missing file would skip the loop, and the failure would only show in
    // the count at the end.
    ASSERT_TRUE(file) << "missing decimal_cases.txt";
    std::string line;
    int checked = 0;
    int failed = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string op, a, b, scale, mode, expected;
        // A line needs all six fields, separated by white space. Even a case without rounding,
        // marked by "-" as its scale, must have a word in the mode column.
        ASSERT_TRUE(fields >> op >> a >> b >> scale >> mode >> expected) << line;
        const Decimal x = d(a);
        const Decimal y = d(b);
        // Any operator other than +, - and * is taken as a division, just as any unlisted mode
        // below means bankers.
        Decimal result = op == "+" ? x + y : op == "-" ? x - y : op == "*" ? x * y : x / y;
        if (scale != "-") {
            const RoundingMode rounding = mode == "plain"  ? RoundingMode::plain
                                          : mode == "down" ? RoundingMode::down
                                          : mode == "up"   ? RoundingMode::up
                                                           : RoundingMode::bankers;
            result = result.rounded(std::stoi(scale), rounding);
        }
        ++checked;
        // The order of the conditions matters: failed goes up only on a mismatch, and only the
        // first 20 mismatches are printed in full.
        if (result.stringValue() != expected && ++failed <= 20) {
            ADD_FAILURE() << line << "\n  got " << result.stringValue();
        }
    }
    EXPECT_EQ(failed, 0);
    // Guards against an empty or cut-off file, with which no case could fail.
    EXPECT_GT(checked, 1000);
}

} // namespace

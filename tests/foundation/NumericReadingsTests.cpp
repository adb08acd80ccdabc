// The lenient numeric readings of text, the strict Double/Int readings and the format subset.
#include "platform/foundation/NumericReadings.hpp"
#include "platform/foundation/StringFormat.hpp"

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

namespace {

TEST(NumericReadingsTest, DoubleValueReadsTheLongestNumericPrefix)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number, and no digits at all
    // gives 0. "1e" has no exponent digits and so reads as 1; "0x1A" stops at the x and gives 0;
    // "inf" is not recognised. Too large gives infinity, too small gives 0.
    const Case cases[] = {
        {" 12abc", 12},     {"abc", 0},        {"1e400", inf},    {"-1e400", -inf},  {"1e-400", 0},
        {"-", 0},           {"  -3.5e2x", -350}, {".5", 0.5},     {"5.", 5},         {"1e", 1},
        {"+7", 7},          {"\n\t 8", 8},      {"0x1A", 0},      {"inf", 0},        {"", 0},
        {"1,234.5", 1},     {"- 3", 0},         {"12.5.6", 12.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(doubleValue(c.text), c.value) << c.text;
    }
    // The largest float is about 3.4e38, so this value fits a double but overflows a float.
    EXPECT_EQ(floatValue("3.4e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(floatValue("0.1"), 0.1f);
}

TEST(NumericReadingsTest, IntegerReadingsSaturate)
{
    struct Case {
        const char* text;
        std::int64_t integer;
        std::int32_t int32;
    };
    // Integer reading takes digits only: "-12.9" stops at the point, and "-3.5e2x" gives -3 where
    // doubleValue gives -350. Values out of range clamp to the nearest limit, so 99999999999 is
    // kept in 64 bits but becomes INT32_MAX in 32.
    const Case cases[] = {
        {" 12abc", 12, 12},
        {"-12.9", -12, -12},
        {"  -3.5e2x", -3, -3},
        {"abc", 0, 0},
        {"99999999999", 99999999999, INT32_MAX},
        {"-99999999999", -99999999999, INT32_MIN},
        {"99999999999999999999", INT64_MAX, INT32_MAX},
        {"-9223372036854775808", INT64_MIN, INT32_MIN},
        {"-99999999999999999999", INT64_MIN, INT32_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(integerValue(c.text), c.integer) << c.text;
        EXPECT_EQ(intValue(c.text), c.int32) << c.text;
    }
}

TEST(NumericReadingsTest, BoolValueLooksAtTheFirstSignificantCharacter)
{
    struct Case {
        const char* text;
        bool value;
    };
    // Spaces, one sign and leading zeros are skipped, and the next character decides: "-0009"
    // reaches the 9 and is true, while "000" runs out and is false.
    const Case cases[] = {
        {"YES", true}, {"yes", true}, {"true", true}, {"T", true}, {"1", true}, {"  +007", true},
        {"-0009", true}, {"NO", false}, {"false", false}, {"0", false}, {"000", false}, {"", false},
        {"  x", false}, {"0.5", false}, // the "." stops it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boolValue(c.text), c.value) << c.text;
    }
}

TEST(NumericReadingsTest, StrictReadingsNeedTheWholeText)
{
    EXPECT_EQ(Double("3.25"), 3.25);
    EXPECT_EQ(Double("-1e3"), -1000);
    EXPECT_EQ(Double("1e400"), std::numeric_limits<double>::infinity());
    // Unlike doubleValue, the strict reading accepts hexadecimal and "nan", but refuses
    // surrounding spaces.
    EXPECT_EQ(Double("0x10"), 16);
    // Checked with ASSERT because the next line dereferences the result; NaN equals nothing,
    // itself included, so isnan does the comparing.
    ASSERT_TRUE(Double("nan"));
    EXPECT_TRUE(std::isnan(*Double("nan")));
    for (const char* text : {"", " 1", "1 ", "12abc", "1,5", "abc", "+", "."}) {
        EXPECT_FALSE(Double(text)) << text;
    }
    EXPECT_EQ(Int("-42"), -42);
    EXPECT_EQ(Int("+7"), 7);
    EXPECT_EQ(Int("-9223372036854775808"), INT64_MIN);
    // 9223372036854775808 is one more than INT64_MAX. Int refuses it, whereas integerValue would
    // clamp and Double overflows to infinity.
    for (const char* text : {"", "-", "4.0", " 4", "9223372036854775808", "0x1"}) {
        EXPECT_FALSE(Int(text)) << text;
    }
}

TEST(StringFormatTest, FormatsTheDirectivesTheAppUses)
{
    EXPECT_EQ(stringWithFormat("%.0f", 2.5), "2");   // round half to even, as printf
    EXPECT_EQ(stringWithFormat("%.0f", 3.5), "4");
    EXPECT_EQ(stringWithFormat("%lf", 1.5), "1.500000");
    EXPECT_EQ(stringWithFormat("%.2f", 7), "7.00"); // an integer for a real directive
    EXPECT_EQ(stringWithFormat("%05d", 42), "00042");
    // The width of 5 includes the minus sign, and the zeros go between the sign and the digits.
    EXPECT_EQ(stringWithFormat("%05d", -42), "-0042");
    EXPECT_EQ(stringWithFormat("%02d:%02d", 5, 7), "05:07");
    // An int and an unsigned are passed for a long directive; the argument's own type is known, so
    // the length modifier need not match it.
    EXPECT_EQ(stringWithFormat("%02lX%02lX", 0x0a, 255u), "0AFF");
    EXPECT_EQ(stringWithFormat("%@ has %ld cards", std::string("王芳"), 3L), "王芳 has 3 cards");
    EXPECT_EQ(stringWithFormat("%d%%", 50), "50%");
    EXPECT_EQ(stringWithFormat("%s-%@", "a", 1.25), "a-1.25");
    EXPECT_EQ(stringWithFormat("%ld", INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(stringWithFormat("plain"), "plain");
}

TEST(StringFormatTest, WrongFormatsNeverReadPastTheArguments)
{
    EXPECT_EQ(stringWithFormat("%d and %d", 1), "1 and ");           // missing argument
    // The unknown directives and the lone % at the end are copied as they stand.
    EXPECT_EQ(stringWithFormat("%n%k%", 1), "%n%k%");                 // unknown directives stay
    EXPECT_EQ(stringWithFormat("%d", std::string("text")), "0");      // text for a number
    EXPECT_EQ(stringWithFormat("%999999999d", 1).size(), 512u);       // widths are clipped
    // Width counts characters, not bytes: "é" takes two bytes in UTF-8 but still gets four spaces
    // to fill five. The minus flag pads on the right.
    EXPECT_EQ(stringWithFormat("[%5@][%-3s]", std::string("é"), "ab"), "[    é][ab ]");
}

} // namespace

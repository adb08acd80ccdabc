// Numbers to text through ICU: styles, patterns, the order in which settings take effect, and
// exact decimals.
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/NumberFormatter.hpp"
#include "tests/support/PlatformTest.hpp"

#include <limits>
#include <string>
#include <vector>

namespace {

// Goes from text straight to Decimal, so values such as 0.135, which a double cannot hold exactly,
// reach the formatter as written.
Decimal d(const char* text)
{
    return Decimal::fromString(text);
}

// The locale is always set, because a new formatter starts with the device's locale and the
// expected texts would otherwise depend on it.
NumberFormatter styled(NumberFormatter::Style style, const std::string& locale = "en_US")
{
    NumberFormatter formatter;
    formatter.setLocale(locale);
    formatter.setNumberStyle(style);
    return formatter;
}

// Starts from the none style in en_US, so digit counts and grouping come from the pattern, and the
// symbols from the locale.
NumberFormatter patterned(std::string_view pattern)
{
    NumberFormatter formatter = styled(NumberFormatter::Style::none);
    formatter.setPositiveFormat(pattern);
    return formatter;
}

using Style = NumberFormatter::Style;

TEST(NumberFormatter, StylesFollowTheLocale)
{
    struct Case {
        Style style;
        const char* locale;
        const char* expected; // for -1234.5
    };
    // Percent multiplies by 100, so -1234.5 becomes -123,450%. The none style has no fraction
    // digits: 1234.5 lies midway between 1234 and 1235, and the even 1234 wins.
    const Case cases[] = {
        {Style::none, "en_US", "-1234"}, // whole numbers, half to even
        {Style::decimal, "en_US", "-1,234.5"},
        {Style::currency, "en_US", "-$1,234.50"},
        {Style::percent, "en_US", "-123,450%"},
        {Style::currencyISOCode, "en_US", "-USD\u00a01,234.50"},
        {Style::currencyAccounting, "en_US", "($1,234.50)"},
        {Style::spellOut, "en_US", "minus one thousand two hundred thirty-four point five"},
        {Style::decimal, "de_DE", "-1.234,5"},
        {Style::currency, "zh_Hans_CN", "-¥1,234.50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(styled(c.style, c.locale).string(-1234.5), c.expected) << c.locale << " " << static_cast<int>(c.style);
    }
    // Kept out of the table because the table formats -1234.5 and an ordinal needs a whole number.
    EXPECT_EQ(styled(Style::ordinal).string(3.0), "3rd");
}

TEST(NumberFormatter, PatternWithGroupingAndTwoDecimals)
{
    const NumberFormatter formatter = patterned("#,##0.00");
    // Ties go to the even last digit: 0.125 gives 0.12 and 0.135 gives 0.14. 999.995 lies between
    // 999.99 and 1000.00, and the even choice carries through to a new grouping separator. Large
    // values are written out in full, never with an exponent.
    const std::vector<std::pair<Decimal, std::string>> cases = {
        {d("1234.5"), "1,234.50"},
        {d("0"), "0.00"},
        {d("0.5"), "0.50"},
        {d("-1234.5"), "-1,234.50"},
        {d("0.125"), "0.12"}, // half to even
        {d("0.135"), "0.14"},
        {d("999.995"), "1,000.00"},
        // All 38 digits, where a double would keep 17.
        {d("12345678901234567890123456789012345678"), "12,345,678,901,234,567,890,123,456,789,012,345,678.00"},
        {d("-1234567890123456789012345678901234.56"), "-1,234,567,890,123,456,789,012,345,678,901,234.56"},
        {d("1e40"), "10,000,000,000,000,000,000,000,000,000,000,000,000,000.00"},
        {Decimal::notANumber(), "NaN"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(formatter.string(value), expected) << value.stringValue();
    }
    EXPECT_EQ(formatter.string(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(formatter.string(-std::numeric_limits<double>::infinity()), "-∞");
    // The getters report what the pattern brought: two zeros after the point set both the minimum
    // and the maximum to 2.
    EXPECT_EQ(formatter.positiveFormat(), "#,##0.00");
    EXPECT_EQ(formatter.minimumFractionDigits(), 2);
    EXPECT_EQ(formatter.maximumFractionDigits(), 2);
}

TEST(NumberFormatter, SettingsTakeEffectInTheOrderTheyAreMade)
{
    // A pattern brings its own digit counts and separator display...
    NumberFormatter formatter = styled(Style::none);
    formatter.setAlwaysShowsDecimalSeparator(true);
    // The none style shows no fraction digits, so a minimum of 4 has to raise the maximum with it;
    // otherwise 1234.5 could not come out as 1234.5000.
    formatter.setMinimumFractionDigits(4);
    EXPECT_EQ(formatter.string(d("1234.5")), "1234.5000");
    // The new pattern discards the minimum of 4 and the forced separator set above. With no
    // fraction digits left, 1234.5 is a tie and rounds to the even 1,234.
    formatter.setPositiveFormat("#,##0");
    EXPECT_EQ(formatter.string(d("1234.5")), "1,234");
    EXPECT_FALSE(formatter.alwaysShowsDecimalSeparator());
    // ... and what comes after it changes them again.
    formatter.setMinimumFractionDigits(3);
    EXPECT_EQ(formatter.string(d("1234.5")), "1,234.500");
    // A pattern that ends in a point turns the separator display on, even when no fraction digits
    // follow.
    formatter.setPositiveFormat("#,##0.");
    EXPECT_EQ(formatter.string(d("1234")), "1,234.");
    EXPECT_TRUE(formatter.alwaysShowsDecimalSeparator());

    // A pattern the syntax refuses changes nothing.
    formatter.setPositiveFormat("0.0.0");
    EXPECT_EQ(formatter.positiveFormat(), "#,##0.");

    // A new style starts from the locale's pattern; the separators that were set stay.
    formatter.setDecimalSeparator(",");
    formatter.setGroupingSeparator(".");
    formatter.setNumberStyle(Style::decimal);
    EXPECT_EQ(formatter.string(d("1234.5")), "1.234,5");
    // en_GB would write 1,234.5. Separators set by hand outlive a change of locale just as they
    // outlive a change of style.
    formatter.setLocale("en_GB");
    EXPECT_EQ(formatter.string(d("1234.5")), "1.234,5");
    EXPECT_EQ(formatter.decimalSeparator(), ",");
}

TEST(NumberFormatter, CurrencySymbolAndSeparators)
{
    NumberFormatter formatter = styled(Style::currency);
    EXPECT_EQ(formatter.currencySymbol(), "$");
    formatter.setCurrencySymbol("€");
    EXPECT_EQ(formatter.string(d("-1234.5")), "-€1,234.50");
    // The currency style reads its own pair of separators, so changing them leaves the plain
    // grouping separator at the locale's comma.
    formatter.setCurrencyGroupingSeparator(" ");
    formatter.setCurrencyDecimalSeparator(",");
    EXPECT_EQ(formatter.string(d("1234.5")), "€1 234,50");
    EXPECT_EQ(formatter.currencyDecimalSeparator(), ",");
    EXPECT_EQ(formatter.groupingSeparator(), ","); // the plain one is its own setting
}

TEST(NumberFormatter, CopiesAreIndependentAndNumbersKeepTheirKind)
{
    NumberFormatter original = patterned("0.00");
    NumberFormatter copy = original;
    // Changing the copy must leave the original at two decimals. Assigning the copy back then
    // replaces the original's pattern as well.
    copy.setPositiveFormat("0.0000");
    EXPECT_EQ(original.string(d("1.5")), "1.50");
    EXPECT_EQ(copy.string(d("1.5")), "1.5000");
    original = copy;
    EXPECT_EQ(original.string(d("1.5")), "1.5000");

    const NumberFormatter whole = patterned("0");
    // A double would turn this integer into 9007199254740992, so an NSNumber holding an integer
    // must not pass through one.
    EXPECT_EQ(whole.string(NSNumber(std::int64_t{9007199254740993})), "9007199254740993"); // 2^53 + 1, exact
    EXPECT_EQ(whole.string(NSNumber(0.1f)), "0");
    // 0.1f is about 0.10000000149, which shows as a 1 in the ninth decimal. Read as the double 0.1
    // it would end in a 0.
    EXPECT_EQ(patterned("0.000000000").string(NSNumber(0.1f)), "0.100000001"); // the float's own value
}

TEST(NumberFormatter, BuildsItsFormatOnceAfterChangesAndNeverForTheSameValues)
{
    // The counter is static and shared by all formatters, so the lambda keeps its starting value
    // and returns only the builds made since.
    const auto builds = [start = NumberFormatter::buildCountForTesting()] {
        return NumberFormatter::buildCountForTesting() - start;
    };
    NumberFormatter formatter;
    formatter.setLocale("en_US");
    formatter.setNumberStyle(Style::currency);
    formatter.setCurrencySymbol("€");
    EXPECT_EQ(builds(), 0u); // built when first used
    EXPECT_EQ(formatter.string(d("1234.5")), "€1,234.50");
    EXPECT_EQ(formatter.string(d("2")), "€2.00");
    EXPECT_EQ(builds(), 1u);

    // The values it has already: nothing changes, nothing is built.
    formatter.setLocale("en_US");
    formatter.setNumberStyle(Style::currency);
    formatter.setCurrencySymbol("€");
    // The currency pattern already has two fraction digits, so this call changes nothing, just
    // like the repeated setters around it.
    formatter.setMinimumFractionDigits(2);
    formatter.setAlwaysShowsDecimalSeparator(false);
    EXPECT_EQ(formatter.string(d("1234.5")), "€1,234.50");
    EXPECT_EQ(builds(), 1u);

    // Several real changes: one build, at the next use.
    formatter.setLocale("de_DE");
    formatter.setNumberStyle(Style::decimal);
    formatter.setLocale("en_GB");
    EXPECT_EQ(builds(), 1u);
    // The style and locale changes are still pending here. Digit limits apply on top of the
    // style's pattern, and this call makes the pending build itself; the string() below then adds
    // no further one.
    formatter.setMaximumFractionDigits(1);
    EXPECT_EQ(builds(), 2u);
    EXPECT_EQ(formatter.string(d("1234.56")), "1,234.6");
    EXPECT_EQ(NumberFormatter(formatter).string(d("1234.56")), "1,234.6"); // a copy takes the built format
    EXPECT_EQ(builds(), 2u);
}

// Only this test changes the device profile, so only it uses the platform fixture; the others name
// their locale.
class NumberFormatterDeviceTest : public PlatformTest {};

TEST_F(NumberFormatterDeviceTest, ANewFormatterHasTheDevicesLocaleAndNoStyle)
{
    DeviceProfile profile = DeviceProfile::current();
    profile.localeIdentifier = "fr_FR";
    // Must come before the formatter is constructed, since that is when the device's locale is
    // picked up.
    DeviceProfile::set(profile);
    NumberFormatter formatter;
    EXPECT_EQ(formatter.localeIdentifier(), "fr_FR");
    EXPECT_EQ(formatter.numberStyle(), Style::none);
    EXPECT_EQ(formatter.string(1234.5), "1234");
    formatter.setNumberStyle(Style::decimal);
    // French groups with U+202F, a narrow no-break space, so the expected text needs the escape to
    // be readable.
    EXPECT_EQ(formatter.string(1234.5), "1\u202f234,5");
}

} // namespace

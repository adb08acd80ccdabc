// Amounts through number patterns and the shared formatter, the currency formatter, and the
// small number conversions.
#include "app/extensions/NSNumberFormatterExt.hpp"
#include "app/extensions/NumberConversions.hpp"
#include "app/extensions/StringOperation.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/ui/core/Geometry.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace {

using Op = CommonOperationType;
// Shared by both the operation rows and the shared-formatter test, so a change here alters the
// expected texts of both.
const std::string grouped2 = "#,##0.00"; // thousands grouping, two required decimals

// operation works in steps: it parses the texts, computes, rounds to the scale with the given
// mode, and only then lets the pattern lay out the digits. Each row fixes the outcome of that
// whole path.
TEST(AmountFormatting, OperationWithAPatternFormatsTheRoundedResult)
{
    struct Case {
        std::string self;
        Op type;
        std::string value;
        // Without a scale there is no rounding beforehand, so the pattern alone cuts the digits: 1
        // / 3 still shows as 0.33.
        std::optional<std::int64_t> scale;
        std::string expected;
    };
    // Two rows tell the steps apart. 2.5 at scale 0 becomes 3 and is then padded to 3.00, where
    // the pattern alone would give 2.50. 1.005 must turn into 1.01 before the formatter sees it,
    // because the formatter settles ties to the even digit and would show 1.00. The 38-digit row
    // fails as soon as the value passes through a double, which keeps about 17 digits.
    const Case cases[] = {
        {"1234.5", Op::add, "0", 2, "1,234.50"},
        {"1234567.891", Op::add, "0", 2, "1,234,567.89"},
        {"-1234.5", Op::add, "0", 2, "-1,234.50"},
        {"1.005", Op::add, "0", 2, "1.01"}, // rounded half away from zero first
        {"10", Op::division, "3", 2, "3.33"},
        {"2.5", Op::add, "0", 0, "3.00"},
        {"1", Op::division, "3", std::nullopt, "0.33"},
        {"0.1", Op::add, "0.2", std::nullopt, "0.30"},
        {"100", Op::multiply, "1.10", std::nullopt, "110.00"},
        {"12345678901234567890123456789012345678", Op::add, "0", 2,
         "12,345,678,901,234,567,890,123,456,789,012,345,678.00"},
        {"abc", Op::add, "1", 2, "NaN"},
        {"5", Op::division, "1null", 2, "0"}, // a zero divisor never reaches the formatter
    };
    for (const auto& c : cases) {
        // The operands are printed on failure because the rows have no names; the operation
        // appears as its enumerator's number.
        EXPECT_EQ(operation(c.self, c.type, c.value, c.scale, RoundingMode::plain, grouped2), c.expected)
            << "\"" << c.self << "\" op " << static_cast<int>(c.type) << " \"" << c.value << "\"";
    }
    // The pattern decides what is shown; the scale only rounds before.
    EXPECT_EQ(operation("1234.5678", Op::add, "0", 3, RoundingMode::down, "#,##0.####"), "1,234.567");
    // Scale 2 leaves 1234.5 as it is, so the tie reaches a pattern with no decimals. The formatter
    // picks the even neighbour 1234, although the plain mode used for the scale would round a tie
    // away from zero.
    EXPECT_EQ(operation("1234.5", Op::add, "0", 2, RoundingMode::plain, "0"), "1234"); // half to even
    // The same scale without a pattern neither pads to two decimals nor groups the thousands.
    EXPECT_EQ(operation("1234.5", Op::add, "0", 2), "1234.5");                         // no pattern
}

TEST(AmountFormatting, TheSharedFormatterIsOneAndKeepsItsLastSetUp)
{
    // Held as a reference on purpose: the later _formatter calls change this same object, and
    // their effect is read back through it.
    NumberFormatter& shared = NSNumberFormatterExt::formatter();
    EXPECT_EQ(&shared, &NSNumberFormatterExt::formatter());
    EXPECT_EQ(shared.localeIdentifier(), "en_US");
    EXPECT_EQ(shared.numberStyle(), NumberFormatter::Style::none);
    EXPECT_EQ(shared.decimalSeparator(), ".");
    EXPECT_EQ(shared.groupingSeparator(), ",");
    EXPECT_EQ(shared.currencyDecimalSeparator(), ".");
    EXPECT_EQ(shared.currencyGroupingSeparator(), ",");

    // Comparing addresses shows that _formatter sets up and returns the shared object instead of a
    // copy. Whoever keeps the reference sees the settings of the latest call.
    EXPECT_EQ(&NSNumberFormatterExt::_formatter(2, grouped2), &shared);
    EXPECT_EQ(shared.positiveFormat(), grouped2);
    // The pattern describes positive numbers only; a negative one gets the same layout with a
    // minus sign in front.
    EXPECT_EQ(shared.string(Decimal(-1234567)), "-1,234,567.00");
    // The pattern comes last, so its digits win over the scale's...
    NSNumberFormatterExt::_formatter(std::nullopt, "#,##0");
    // Having no scale sets a minimum of 10 decimals first. The accepted pattern has no decimal
    // places and brings that back to 0.
    EXPECT_EQ(shared.minimumFractionDigits(), 0);
    EXPECT_FALSE(shared.alwaysShowsDecimalSeparator());
    // ... and with a pattern the syntax refuses, the first two steps show: the separator is
    // shown unless the scale is 0, and the minimum decimals are the scale, 10 without one.
    struct Case {
        std::optional<std::int64_t> scale;
        bool shows;
        int minimumDecimals;
        const char* text; // of 1234
    };
    // The texts follow from the scale alone: 3 pads 1234 to 1,234.000, 0 drops the separator, and
    // no scale pads to ten zeros. The thousands stay grouped although the refused pattern asks for
    // no grouping.
    for (const Case c : {Case{3, true, 3, "1,234.000"}, Case{0, false, 0, "1,234"},
                         Case{std::nullopt, true, 10, "1,234.0000000000"}}) {
        // Two decimal points make this pattern invalid, so it cannot overwrite what the scale has
        // just set.
        NSNumberFormatterExt::_formatter(c.scale, "0.0.0");
        // The -1 merely labels the row without a scale in a failure message.
        EXPECT_EQ(shared.alwaysShowsDecimalSeparator(), c.shows) << c.scale.value_or(-1);
        EXPECT_EQ(shared.minimumFractionDigits(), c.minimumDecimals) << c.scale.value_or(-1);
        EXPECT_EQ(shared.string(Decimal(1234)), c.text) << c.scale.value_or(-1);
    }
}

TEST(AmountFormatting, NumberFormatterIsANewUnitedStatesCurrencyFormatterEachTime)
{
    // Taken by value, so the symbol set below belongs to this formatter alone; the next call must
    // still show the dollar sign.
    NumberFormatter first = Common::numberFormatter();
    EXPECT_EQ(first.numberStyle(), NumberFormatter::Style::currency);
    EXPECT_EQ(first.localeIdentifier(), "en_US");
    first.setCurrencySymbol("€");
    EXPECT_EQ(first.string(Decimal::fromString("1234.5")), "€1,234.50");
    EXPECT_EQ(Common::numberFormatter().string(Decimal::fromString("1234.5")), "$1,234.50");
    // Text that is no number is not refused: it becomes NaN and still gets the currency symbol.
    EXPECT_EQ(currency("abc"), "$NaN");
}

TEST(AmountFormatting, CurrencyTextsAfterTheFirstBuildNoFormatter)
{
    // This call comes before the count is read because it may have to build the formatter. From
    // here on the count must stand still.
    EXPECT_EQ(currency("1"), "$1.00");
    const auto builds = NumberFormatter::buildCountForTesting();
    for (const char* amount : {"1234.5", "-3", "0.125", "99999.99"}) {
        // The result is dropped; these calls are here for the builds they might cause.
        currency(amount);
    }
    EXPECT_EQ(currency("1234.5"), "$1,234.50");
    EXPECT_EQ(NumberFormatter::buildCountForTesting(), builds);
    // Another symbol is set on the format already built.
    EXPECT_EQ(currency("-1234.5", "€"), "-€1,234.50");
    // The euro symbol of the previous call must not stick: a call without a symbol has to bring
    // the dollar back on the same formatter.
    EXPECT_EQ(currency("2"), "$2.00");
    EXPECT_EQ(NumberFormatter::buildCountForTesting(), builds);
}

// Fixture for tests that depend on the device's locale, which setMoneyNubWithType reads from the
// device profile and not from an argument.
class DeviceLocaleTest : public PlatformTest {
protected:
    // Copies the current profile, changes the locale and sets the whole profile again, so the
    // other device facts keep their values.
    void useLocale(const char* identifier)
    {
        DeviceProfile profile = DeviceProfile::current();
        profile.localeIdentifier = identifier;
        DeviceProfile::set(profile);
    }
};

TEST_F(DeviceLocaleTest, SetMoneyNubWithTypeFormatsTheDoubleInTheDevicesLocale)
{
    using Style = NumberFormatter::Style;
    EXPECT_EQ(setMoneyNubWithType("1234.5", Style::decimal), "1,234.5");
    EXPECT_EQ(setMoneyNubWithType("1234.5", Style::currency), "$1,234.50");
    // The style without formatting shows no decimals, and the tie 1234.5 goes to the even 1234.
    EXPECT_EQ(setMoneyNubWithType("1234.5", Style::none), "1234");
    EXPECT_EQ(setMoneyNubWithType("12", Style::spellOut), "twelve");
    // Read strictly: anything but a whole number is 0.
    EXPECT_EQ(setMoneyNubWithType("12abc", Style::decimal), "0");
    // A leading space is enough to fail the strict reading; the text is not trimmed first.
    EXPECT_EQ(setMoneyNubWithType(" 12", Style::decimal), "0");
    // The empty text is also read as 0, which then gets the full currency layout.
    EXPECT_EQ(setMoneyNubWithType("", Style::currency), "$0.00");
    // Comes last because the expectations above need the United States locale. The decimal style
    // was already used there, so this also shows that a change of locale takes effect on later
    // calls.
    useLocale("de_DE");
    EXPECT_EQ(setMoneyNubWithType("1234.5", Style::decimal), "1.234,5");
}

TEST(AmountFormatting, IfEmptyReplacesOnlyTheEmptyText)
{
    EXPECT_EQ(ifEmpty("", "--"), "--");
    // A space counts as content; nothing is trimmed before the test for emptiness.
    EXPECT_EQ(ifEmpty(" ", "--"), " ");
    EXPECT_EQ(ifEmpty("0", "--"), "0");
}

TEST(AmountFormatting, NumbersBecomeDatesAndNumberObjects)
{
    EXPECT_EQ(toDate(0).timeIntervalSince1970, 0);
    // A quarter of a second is exact in binary, so the comparison needs no tolerance.
    EXPECT_EQ(toDate(1714521600.25).timeIntervalSince1970, 1714521600.25);
    // Negative seconds lie before 1970; this is one day earlier.
    EXPECT_EQ(toDate(-86400), Date{-86400});

    // The type letter tells how the number is stored: d for double, f for float, q for a 64-bit
    // integer.
    EXPECT_STREQ(asNumber(2.5).objCType(), "d");
    EXPECT_STREQ(asNumber(CGFloat(0.1)).objCType(), "d");
    EXPECT_EQ(asNumber(CGFloat(0.1)).doubleValue(), 0.1);
    EXPECT_STREQ(asNumber(0.1f).objCType(), "f");
    // Widening 0.1f gives about 0.1000000015, not 0.1, so the expected value has to be widened
    // from a float too.
    EXPECT_EQ(asNumber(0.1f).doubleValue(), static_cast<double>(0.1f)); // single precision kept
    EXPECT_STREQ(asNumber(7).objCType(), "q");
    // This is 2^53 + 1, which a double cannot hold. A detour through one would give
    // 9007199254740992.
    EXPECT_EQ(asNumber(std::int64_t{9007199254740993}).integerValue(), 9007199254740993);
    // The fraction is cut toward zero; rounding down would give -3.
    EXPECT_EQ(asNumber(-2.9).integerValue(), -2);
}

} // namespace

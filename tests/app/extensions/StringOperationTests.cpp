/*
 * Checks arithmetic, rounding, comparison and formatting of amounts held as text, along with the
 * length and URL encoding of strings. Most tests walk a table of inputs and expected texts. A zero
 * divisor or a scale outside 16 bits still gives a result but also logs an error, so those tests
 * keep a ConsoleLogCapture in scope around the calls and count what errorLines picks out of it.
 * Arithmetic and ordering treat empty text differently: it counts as 0 in a calculation but sorts
 * below every number.
 */
#include "app/extensions/StringOperation.hpp"

#include "app/extensions/AmountRescale.hpp"
#include "platform/foundation/ConsoleLogger.hpp"

#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace {

using Op = CommonOperationType;

// The error lines the console logger received while the capture was alive.
std::vector<std::string> errorLines(const ConsoleLogCapture& capture)
{
    std::vector<std::string> lines;
    for (const auto& [level, message] : capture.lines()) {
        // Lines of other levels are left out, so they cannot upset the counts. The order is kept,
        // so errors[0] is the first error.
        if (level == LogLevel::error) {
            lines.push_back(message);
        }
    }
    return lines;
}

TEST(StringOperation, ComputesExactlyAndWritesPlainText)
{
    struct Case {
        std::string self;
        Op type;
        std::string value;
        // Decimal places to round to. Without a value nothing is rounded to a scale and the result
        // keeps what the decimal type holds: 1/3 comes out with 38 threes.
        std::optional<std::int64_t> scale;
        std::string expected;
    };
    // Without a mode, halves round away from zero: 1.005 gives 1.01 and -1.005 gives -1.01. A
    // binary double would miss the first, as its nearest value to 1.005 lies just below it. A
    // negative scale rounds left of the point, so 1234 at -2 is 1200. Trailing zeros are dropped
    // even with a scale, so 1.10 at 2 is 1.1. Lower-case "null" anywhere in an operand makes it 0,
    // which is why "1null" plus 4 is 4. Reading stops at the first character that does not fit, so
    // "1,000" is 1.
    const Case cases[] = {
        {"1.005", Op::add, "0", 2, "1.01"},
        {"-1.005", Op::add, "0", 2, "-1.01"},
        {"10", Op::division, "3", 2, "3.33"},
        {"2", Op::division, "3", 2, "0.67"},
        {"2.5", Op::add, "0", 0, "3"},
        {"-2.5", Op::add, "0", 0, "-3"},
        {"0.1", Op::add, "0.2", std::nullopt, "0.3"},
        {"1.50", Op::add, "0", std::nullopt, "1.5"},
        {"100", Op::multiply, "1.10", std::nullopt, "110"},
        {"2.00", Op::add, "0", std::nullopt, "2"},
        {"-0.50", Op::add, "0", std::nullopt, "-0.5"},
        {"1e20", Op::add, "0", std::nullopt, "1" + std::string(20, '0')},
        {"1.10", Op::add, "0", 2, "1.1"},
        {"1234", Op::add, "0", -2, "1200"},
        {"25", Op::multiply, "1.0002", 2, "25.01"},
        {"1", Op::division, "3", std::nullopt, "0." + std::string(38, '3')},
        {"10.5", Op::reduce, "0.125", 2, "10.38"},
        {"0", Op::division, "5", std::nullopt, "0"},
        // Empty and "null" operands count as 0; upper-case NULL and letters are NaN.
        {"", Op::add, "2", std::nullopt, "2"},
        {"null", Op::reduce, "3", std::nullopt, "-3"},
        {"nullable", Op::add, "4", std::nullopt, "4"},
        {"1null", Op::add, "4", std::nullopt, "4"},
        {"7", Op::multiply, "(null)", std::nullopt, "0"},
        {"NULL", Op::add, "1", std::nullopt, "NaN"},
        {"abc", Op::add, "1", std::nullopt, "NaN"},
        {"abc", Op::add, "1", 2, "NaN"},
        {"5", Op::division, "abc1", std::nullopt, "0"},
        // The leading number is read.
        {"12abc", Op::add, "1", std::nullopt, "13"},
        {"1,000", Op::add, "0", std::nullopt, "1"},
        {" 7", Op::add, "1", std::nullopt, "8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(operation(c.self, c.type, c.value, c.scale), c.expected)
            << "\"" << c.self << "\" op " << static_cast<int>(c.type) << " \"" << c.value << "\"";
    }
}

TEST(StringOperation, RoundsWithTheGivenMode)
{
    // 2.5 lies halfway between 2 and 3, and bankers takes the even one.
    EXPECT_EQ(operation("2.5", Op::add, "0", 0, RoundingMode::bankers), "2");
    // Up means towards positive infinity and down towards negative infinity, not away from and
    // towards zero: 2.01 goes up to 3, and -2.01 goes down to -3.
    EXPECT_EQ(operation("2.01", Op::add, "0", 0, RoundingMode::up), "3");
    EXPECT_EQ(operation("-2.01", Op::add, "0", 0, RoundingMode::down), "-3");
    EXPECT_EQ(operation("1", Op::division, "3", 4, RoundingMode::up), "0.3334");
    // Without a scale the mode is ignored.
    EXPECT_EQ(operation("2.5", Op::add, "0", std::nullopt, RoundingMode::down), "2.5");
}

TEST(StringOperation, DivisionByZeroLogsOnceAndGivesZero)
{
    // "1null" and "7null" read as 1 and 7 as doubles and become 0 only when normalised;
    // "1e-200" lies below the smallest decimal.
    for (const std::string divisor : {"0", "", "0.00", "xnullx", "abc", "-0", " 0e5", "1null", "7null", "1e-200"}) {
        // Each divisor is tried without and with a scale, since both ways must give 0 and a single
        // error line.
        for (const std::optional<std::int64_t> scale : {std::optional<std::int64_t>(), std::optional<std::int64_t>(2)}) {
            // A new capture for each pair, so the count below belongs to one call only.
            ConsoleLogCapture capture;
            EXPECT_EQ(operation("5", Op::division, divisor, scale), "0") << "divisor \"" << divisor << "\"";
            const auto errors = errorLines(capture);
            ASSERT_EQ(errors.size(), 1u) << "divisor \"" << divisor << "\"";
            // The text looked for is Chinese for "the divisor is 0!".
            EXPECT_NE(errors[0].find("除数为0!"), std::string::npos) << errors[0];
        }
    }
    ConsoleLogCapture capture;
    // A zero dividend or a tiny divisor is an ordinary division and must log nothing.
    EXPECT_EQ(operation("0", Op::division, "5"), "0");
    EXPECT_EQ(operation("1", Op::division, "0.0001"), "10000");
    // The quotient would be 10 to the power 127 + 128 = 255, too large for the decimal type. The
    // result is NaN, but no error is logged.
    EXPECT_EQ(operation("1e127", Op::division, "1e-128"), "NaN"); // past the top, but no zero divisor
    EXPECT_TRUE(errorLines(capture).empty());
}

// Rounding at scales far from the everyday ones, in the four modes, against Python's decimal
// module (tests/foundation/data/make_rounding_scale_cases.py): exactly at the scale asked for,
// NaN past the top of the range, one error line only for a scale no 16-bit count holds. The
// records' re-scaling takes the same road.
TEST(StringOperation, RoundsAtExactlyTheScaleAskedFor)
{
    std::ifstream file(std::string(VORLIX_SOURCE_DIR) + "/tests/foundation/data/rounding_scale_cases.txt");
    ASSERT_TRUE(file) << "missing rounding_scale_cases.txt";
    // Any name other than plain, down or up is taken as bankers.
    const auto modeNamed = [](const std::string& name) {
        return name == "plain" ? RoundingMode::plain
               : name == "down" ? RoundingMode::down
               : name == "up"   ? RoundingMode::up
                                : RoundingMode::bankers;
    };
    ConsoleLogCapture capture;
    // The capture spans the whole file, so the expected errors are added up row by row and
    // compared once at the end.
    std::size_t expectedLines = 0;
    int checked = 0;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string amount, mode, expected;
        std::int64_t scale = 0;
        // A record is four fields parted by white space: amount, scale, mode, expected. A
        // malformed line ends the test at once instead of being skipped.
        ASSERT_TRUE(fields >> amount >> scale >> mode >> expected) << line;
        ++checked;
        // The last scales that fit are -32768 and 32767. One step further on either side costs an
        // error line.
        const bool beyond16Bits = scale < INT16_MIN || scale > INT16_MAX;
        EXPECT_EQ(operation(amount, Op::add, "0", scale, modeNamed(mode)), expected) << line;
        expectedLines += beyond16Bits;
        // rescaled takes no mode, so only the plain rows can be compared with it. Its call logs an
        // error of its own, hence the second addition.
        if (mode == "plain") {
            EXPECT_EQ(rescaled(amount, scale), expected) << line;
            expectedLines += beyond16Bits;
        }
    }
    // Guards against a data file that is empty or cut short, with which the loop would pass
    // without checking much.
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(errorLines(capture).size(), expectedLines);
}

TEST(StringOperation, AScaleBeyondSixteenBitsIsLoggedOnce)
{
    struct Case {
        std::int64_t scale;
        const char* expected; // for 1234.5678
    };
    // A huge scale leaves the amount alone, as it has only four decimals, and a hugely negative
    // one rounds it to 0. Merely cutting the scale to 16 bits would turn 40000 into -25536 and
    // wrongly give 0.
    const Case cases[] = {
        {40000, "1234.5678"},
        {-70000, "0"},
        {std::numeric_limits<int>::min(), "0"},
        {std::numeric_limits<std::int64_t>::max(), "1234.5678"},
        {std::numeric_limits<std::int64_t>::min(), "0"},
    };
    for (const auto& c : cases) {
        ConsoleLogCapture capture;
        EXPECT_EQ(operation("1234.5678", Op::add, "0", c.scale), c.expected) << c.scale;
        const auto errors = errorLines(capture);
        ASSERT_EQ(errors.size(), 1u) << c.scale;
        // The error must name the scale the caller passed, not a shortened one.
        EXPECT_NE(errors[0].find(std::to_string(c.scale)), std::string::npos) << errors[0];
    }
    ConsoleLogCapture quiet;
    // -32768 still fits in 16 bits, so nothing is logged. Rounding up goes to the next multiple of
    // 10^32768, which is out of range and gives NaN.
    EXPECT_EQ(operation("1234.5678", Op::add, "0", -32768, RoundingMode::up), "NaN"); // 10^32768
    // One step further does not fit. This is the single error line counted below.
    EXPECT_EQ(operation("1234.5678", Op::add, "0", -32769, RoundingMode::down), "0");
    EXPECT_EQ(errorLines(quiet).size(), 1u);
}

TEST(StringOperation, ScaleRoundsToTwoPlacesByDefault)
{
    // Two places unless told otherwise, with halves away from zero. Trailing zeros go here as
    // well, so 9.999 becomes 10 and not 10.00.
    EXPECT_EQ(scale("2.345"), "2.35");
    EXPECT_EQ(scale("2.344"), "2.34");
    EXPECT_EQ(scale("2.345", 1), "2.3");
    EXPECT_EQ(scale(""), "0");
    EXPECT_EQ(scale("9.999"), "10");
}

TEST(StringOperation, ComparesAsDecimalsWithEmptyTextFirst)
{
    EXPECT_EQ(compare("1.50", "1.5"), ComparisonResult::orderedSame);
    // Empty text and letters sort below every number, even -1e100, and two empty texts are equal.
    // A caller who wants empty to mean 0 has to convert it first.
    EXPECT_EQ(compare("", "0"), ComparisonResult::orderedAscending);
    EXPECT_EQ(compare("", ""), ComparisonResult::orderedSame);
    EXPECT_EQ(compare("-1", ""), ComparisonResult::orderedDescending);
    EXPECT_EQ(compare("abc", "-1e100"), ComparisonResult::orderedAscending);
    EXPECT_EQ(compare("10", "9.99"), ComparisonResult::orderedDescending); // not text order

    EXPECT_TRUE(isLessThan("9.99", "10"));
    EXPECT_FALSE(isLessThan("10", "10.00"));
    EXPECT_TRUE(isGreatThan("0.01", "0"));
    // This would be true if empty text counted as 0, as it does in operation.
    EXPECT_FALSE(isGreatThan("", "-5"));
    EXPECT_TRUE(isEqualTo("1e2", "100"));
    EXPECT_TRUE(isLessThanOrEqualTo("10.00", "10"));
    EXPECT_TRUE(isGreatThanOrEqualTo("10.00", "10"));
    EXPECT_FALSE(isGreatThanOrEqualTo("9.999", "10"));
}

TEST(StringOperation, BetweenOrdersItsBoundsAndIncludesThem)
{
    EXPECT_TRUE(isBetweenIn("5", "1", "10"));
    EXPECT_TRUE(isBetweenIn("5", "10", "1"));
    // Both bounds belong to the range, however they are spelt and in whichever order they are
    // passed.
    for (const char* bound : {"1", "10", "1.00", "10.0"}) {
        EXPECT_TRUE(isBetweenIn(bound, "1", "10")) << bound;
        EXPECT_TRUE(isBetweenIn(bound, "10", "1")) << bound;
    }
    EXPECT_FALSE(isBetweenIn("10.01", "1", "10"));
    EXPECT_FALSE(isBetweenIn("0.99", "10", "1"));
    // Empty text sorts below 0 and so falls outside a range that starts there.
    EXPECT_FALSE(isBetweenIn("", "0", "10"));
}

TEST(StringOperation, CurrencyIsUnitedStatesStyleRoundedHalfEven)
{
    // Halves go to the even digit here, unlike in operation: 0.125 gives 0.12, while 0.135 gives
    // 0.14. An amount that rounds to zero loses its minus, so -0.001 is $0.00. Empty text gives
    // the placeholder, not a zero amount.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "--"},
        {"1234.5", "$1,234.50"},
        {"0", "$0.00"},
        {"-3", "-$3.00"},
        {"1000000", "$1,000,000.00"},
        {"0.125", "$0.12"},
        {"0.135", "$0.14"},
        {"999.995", "$1,000.00"},
        {"-1234567.891", "-$1,234,567.89"},
        {"100", "$100.00"},
        {"-0.001", "$0.00"},
        {"12abc", "$12.00"},
    };
    for (const auto& [amount, expected] : cases) {
        EXPECT_EQ(currency(amount), expected) << "\"" << amount << "\"";
    }
    EXPECT_EQ(currency("-1234.5", "€"), "-€1,234.50");
    // The symbol comes before the placeholder here. Common::currency takes them the other way
    // round, so arguments cannot be moved between the two unchanged.
    EXPECT_EQ(currency("", "€", "-"), "-");
    EXPECT_EQ(Common::currency("1234.5", "--", "USDT "), "USDT 1,234.50");
    EXPECT_EQ(Common::currency("", "n/a"), "n/a");
}

TEST(StringOperation, SignAndMoneySymbolPrefixes)
{
    // Works on the text alone: a plus goes in front unless there is a minus anywhere, so "1-2"
    // stays as it is, and empty text becomes a bare plus.
    EXPECT_EQ(addSymbol("5"), "+5");
    EXPECT_EQ(addSymbol("-5"), "-5");
    EXPECT_EQ(addSymbol("1-2"), "1-2");
    EXPECT_EQ(addSymbol(""), "+");
    EXPECT_EQ(addSymbol("0"), "+0");

    // A leading minus is moved in front of the symbol. Only the first one is taken, so "--5"
    // becomes "-$-5". The digits are neither rounded nor grouped.
    EXPECT_EQ(addMoneySymbol("-12.5"), "-$12.5");
    EXPECT_EQ(addMoneySymbol("12.5"), "$12.5");
    EXPECT_EQ(addMoneySymbol("-0.5"), "-$0.5");
    EXPECT_EQ(addMoneySymbol("0.5"), "$0.5");
    EXPECT_EQ(addMoneySymbol("--5"), "-$-5");
    EXPECT_EQ(addMoneySymbol("1234.567"), "$1234.567");
    EXPECT_EQ(addMoneySymbol("-7", "€"), "-€7");
}

TEST(StringOperation, ToDecimalStringRereadsStrictDoubles)
{
    // Text that reads as a double from end to end is printed with six decimals and stripped of
    // trailing zeros: 1.23456789 gives 1.234568, and 0.0000001 vanishes to 0. Anything else comes
    // back untouched, even when a single space before or after the number is the only obstacle.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1.23456789", "1.234568"}, {"1e3", "1000"}, {"2.50", "2.5"},     {"0.0000001", "0"},
        {"-0.0000001", "0"},        {"-2.5", "-2.5"},
        {" 12", " 12"},             {"12abc", "12abc"}, {"12 ", "12 "}, {"", ""}, {"abc", "abc"},
        {"inf", "NaN"}, // Double reads it; "%lf" prints "inf", which is no decimal
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(toDecimalString(input), expected) << "\"" << input << "\"";
    }
    std::string text = "3.14159265";
    // Changes its argument in place instead of returning the text.
    decimalString(text);
    EXPECT_EQ(text, "3.141593");
    text = "x1";
    decimalString(text);
    EXPECT_EQ(text, "x1");
}

TEST(StringOperation, LengthCountsWhatThePersonSees)
{
    EXPECT_EQ(length("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1u); // one family emoji, five code points
    // The e and the combining accent after it count as one, and the x makes two.
    EXPECT_EQ(length("e\u0301x"), 2u);
    EXPECT_EQ(length("中文"), 2u);
    EXPECT_EQ(length(""), 0u);
}

TEST(StringOperation, UrlEncodedKeepsTheQuerySet)
{
    // Characters outside the permitted set become their UTF-8 bytes in upper-case hex, so é gives
    // two escapes. The separators & and = stay, so a value that contains them is not escaped for
    // use inside a query.
    EXPECT_EQ(urlEncoded("a b&c=d/é"), "a%20b&c=d/%C3%A9");
    EXPECT_EQ(urlEncoded("AZaz09!$&'()*+,-./:;=?@_~"), "AZaz09!$&'()*+,-./:;=?@_~");
    // The percent sign is escaped too, so encoding twice turns %20 into %2520.
    EXPECT_EQ(urlEncoded("#%\"<>[]\\^`{|}"), "%23%25%22%3C%3E%5B%5D%5C%5E%60%7B%7C%7D");
    EXPECT_EQ(urlEncoded("中"), "%E4%B8%AD");
}

} // namespace

// Regular expressions, grapheme counts, letters, case, trimming and the scanner.
#include "platform/foundation/RegularExpression.hpp"
#include "platform/foundation/Scanner.hpp"
#include "platform/foundation/TextServices.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

using text_services::CharacterReading;
using text_services::ReadCodePoint;

// The code points of a text as U+XXXX, for a failure's message.
std::string codePointsOf(std::string_view text)
{
    std::string out;
    text_services::forEachReading(text, [&](const ReadCodePoint& point) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X ", static_cast<unsigned>(point.codePoint));
        out += code;
        return true;
    });
    return out;
}

TEST(RegularExpressionTest, FindsTheFirstMatchAnywhereAndReportsUtf16Ranges)
{
    const auto digits = NSRegularExpression::make(R"((\d+)-(x)?(\d+))");
    ASSERT_TRUE(digits);
    // The emoji before the match takes two UTF-16 units, "é" one.
    const auto match = digits->firstMatch("😀é 12-34 56-78");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range, (NSRange{4, 5}));
    EXPECT_EQ(match->numberOfRanges(), 4u);
    EXPECT_EQ(match->rangeAt(1), (NSRange{4, 2}));
    EXPECT_EQ(match->rangeAt(2), (NSRange{NSNotFound, 0})); // the group took no part
    EXPECT_EQ(match->rangeAt(3), (NSRange{7, 2}));

    const auto all = digits->matches("😀é 12-34 56-78");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].range, (NSRange{10, 5}));

    // A search within a range starts there: "-34 56-78" holds only the second.
    const auto later = digits->firstMatch("😀é 12-34 56-78", NSRange{6, 100});
    ASSERT_TRUE(later);
    EXPECT_EQ(later->range, (NSRange{10, 5}));

    EXPECT_FALSE(digits->firstMatch("no numbers"));
    EXPECT_TRUE(digits->matches("").empty());
}

TEST(RegularExpressionTest, WholeMatchIsThePredicateAndClassesAreUnicode)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool whole;
    };
    const Case cases[] = {
        {R"(\d{3})", "123", true},
        {R"(\d{3})", "1234", false},  // a match inside is not a whole match
        {R"(\d{3})", "١٢٣", true},     // Arabic-Indic digits are digits
        {R"(\w+)", "中文café", true},
        {R"(\s)", "\u3000", true},     // ideographic space
        {R"([A-Z]{2}\d+)", "ab12", false},
        {"^1[3-9]\\d{9}$", "13812345678", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSRegularExpression::evaluateMatches(c.pattern, c.text), c.whole) << c.pattern << " / " << c.text;
    }
    const auto insensitive = NSRegularExpression::make("abc", {.caseInsensitive = true});
    ASSERT_TRUE(insensitive);
    EXPECT_TRUE(insensitive->matchesWhole("ABC"));
}

TEST(RegularExpressionTest, InvalidPatternsGiveNoExpression)
{
    for (const char* pattern : {"(", "[a-", "*a", "a{2,1}", "(?<name"}) {
        EXPECT_FALSE(NSRegularExpression::make(pattern)) << pattern;
        EXPECT_FALSE(NSRegularExpression::evaluateMatches(pattern, "a")) << pattern;
    }
}

TEST(RegularExpressionTest, ReplacesWithTemplates)
{
    const auto spaces = NSRegularExpression::make(R"(\s+)");
    ASSERT_TRUE(spaces);
    EXPECT_EQ(spaces->stringByReplacingMatches(" 6222 0200  1234 ", ""), "622202001234");
    const auto pair = NSRegularExpression::make(R"((\w+)@(\w+))");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->stringByReplacingMatches("a@b c@d", "$2@$1"), "b@a d@c");
}

TEST(TextServicesTest, CountsCharactersAsPeopleSeeThem)
{
    struct Case {
        const char* text;
        std::size_t characters;
        std::size_t utf16;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {"👨‍👩‍👧‍👦", 1, 11},       // family: four people joined by ZWJ
        {"🇨🇳", 1, 4},               // a flag is two regional indicators
        {"e\u0301", 1, 2},           // "é" decomposed
        {"中文", 2, 2},
        {"👍🏽ok", 3, 6},             // skin-tone modifier stays with its emoji
        {"a\r\nb", 3, 4},            // CR LF is one character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_services::characterCount(c.text), c.characters) << c.text;
        EXPECT_EQ(text_services::utf16Length(c.text), c.utf16) << c.text;
    }
    EXPECT_EQ(text_services::characters("a🇨🇳e\u0301"), (std::vector<std::string>{"a", "🇨🇳", "e\u0301"}));
}

TEST(TextServicesTest, ReplacesUtf16RangesCutToTheText)
{
    struct Case {
        const char* text;
        NSRange range;
        const char* replacement;
        const char* result;
    };
    const Case cases[] = {
        {"", {0, 0}, "12", "12"},
        {"1.23", {4, 0}, "4", "1.234"},
        {"1.23", {2, 2}, "4", "1.4"},
        {"1.23", {0, 4}, "", ""},
        {"👍1", {2, 1}, "2", "👍2"}, // the emoji takes two units
        {"中文", {1, 1}, "a", "中a"},
        {"abc", {2, 9}, "x", "abx"},  // past the end
        {"abc", {7, 1}, "x", "abcx"}, // starts past the end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_services::replacingCharacters(c.text, c.range, c.replacement), c.result) << c.text;
    }
}

TEST(TextServicesTest, LettersAreCategoriesLAndM)
{
    struct Case {
        const char* text;
        bool letters;
    };
    const Case cases[] = {
        {"张伟", true}, {"José", true}, {"e\u0301", true}, {"Ørsted", true},
        {"abc1", false}, {"John Smith", false}, {"O'Neil", false}, {"١", false}, {"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_services::isAllLetters(c.text), c.letters) << c.text;
    }
}

TEST(TextServicesTest, CaseMappingIsFullAndLocaleIndependent)
{
    EXPECT_EQ(uppercased("straße ıi"), "STRASSE II");
    EXPECT_EQ(lowercased("İSTANBUL ÀB"), "i̇stanbul àb");
    struct Case {
        const char* text;
        const char* capitalized;
    };
    const Case cases[] = {
        {"hello wORLD", "Hello World"},
        {"JOHN  o'neil\tsmith", "John  O'neil\tSmith"},
        {"hello-world", "Hello-world"}, // only white space and line breaks separate words
        {"1st place", "1st Place"},
        {"élan\nvital", "Élan\nVital"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capitalized(c.text), c.capitalized) << c.text;
    }
}

TEST(TextServicesTest, TrimsWhiteSpaceWithOrWithoutLineBreaks)
{
    const std::string text = "\n\t \u00a0 a b \u3000\r\n";
    EXPECT_EQ(text_services::trimmingWhitespacesAndNewlines(text), "a b");
    // White space alone (Zs and TAB) leaves the line breaks at both ends.
    EXPECT_EQ(text_services::trimmingWhitespaces(text), "\n\t \u00a0 a b \u3000\r\n");
    EXPECT_EQ(text_services::trimmingWhitespaces("\t a b \u3000"), "a b");
    EXPECT_EQ(text_services::trimmingWhitespacesAndNewlines(" \n "), "");
    EXPECT_EQ(trimmingCharacters("00120", CharacterSet("0")), "12");
}

TEST(TextServicesTest, EncodesScalarValuesAsUTF8AndRefusesTheRest)
{
    struct Case {
        char32_t codePoint;
        std::string_view bytes; // empty: refused
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {0x0, "\0"sv},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x4E2D, "中"},
        {0xD7FF, "\xED\x9F\xBF"},
        {0xD800, ""},
        {0xDFFF, ""},
        {0xE000, "\xEE\x80\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "😀"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0x110000, ""},
        {0xFFFFFFFF, ""},
    };
    for (const auto& c : cases) {
        const auto code = static_cast<std::uint32_t>(c.codePoint);
        std::string out = "a";
        EXPECT_EQ(text_services::appendUTF8(out, c.codePoint), !c.bytes.empty()) << std::hex << code;
        EXPECT_EQ(out, "a" + std::string(c.bytes)) << std::hex << code;
        EXPECT_EQ(text_services::utf8Encoded(c.codePoint), c.bytes) << std::hex << code;
        EXPECT_TRUE(text_services::isValidUTF8(out));
    }
}

// Each code point's reading as a letter: s shown, c control, i invisible.
std::string readings(std::string_view text)
{
    std::string out;
    text_services::forEachReading(text, [&](const ReadCodePoint& point) {
        out += point.reading == CharacterReading::shown ? 's' : point.reading == CharacterReading::control ? 'c' : 'i';
        return true;
    });
    return out;
}

// Unicode's own classes, not a list: every format, ignorable, private-use and unassigned code point
// is invisible, and the joiners and selectors that names in ordinary scripts and emoji need are shown
// only where they join or vary something.
TEST(TextServicesTest, ReadsCodePointsByUnicodesClassesKeepingWhatOrdinaryTextNeeds)
{
    struct Case {
        std::string_view text;
        const char* readings;
    };
    const Case cases[] = {
        // Controls of reading: Cc, Zl, Zp, Bidi_Control.
        {"a\nb", "scs"}, {"a\u0085", "sc"}, {"a\u2028", "sc"}, {"a\u2029", "sc"}, {"a\u202Eb", "scs"},
        {"a\u2066", "sc"}, {"a\u200F", "sc"}, {"a\u061C", "sc"},
        // Default_Ignorable_Code_Point and format characters.
        {"a\u200Bb", "sis"}, {"a\u2060b", "sis"}, {"a\u206A\u206Fb", "siis"}, {"a\uFFF9\uFFFBb", "siis"},
        {"a\u00ADb", "sis"}, {"\u3164", "i"}, {"\uFFA0", "i"}, {"a\u180Eb", "sis"}, {"\uFEFFa", "is"},
        {"a\u034Fb", "sis"}, {"a\U000E0041\U000E007F", "sii"}, // tag characters
        // Private use (Co), noncharacters and unassigned code points (Cn).
        {"a\uE000", "si"}, {"a\U000F0000", "si"}, {"a\U0010FFFD", "si"}, {"a\uFDD0", "si"}, {"a\uFFFE", "si"},
        {"a\U0001FFFF", "si"}, {"a\u0378", "si"},
        // Joiners and selectors where nothing needs them.
        {"Bo\u200Db", "ssis"}, {"Bo\u200Cb", "ssis"}, {"\u200Da", "is"}, {"\u0628\u200C", "si"},
        {"\u0628\u200C\u200C\u0628", "siis"}, {"\uFE0Fa", "is"}, {" \uFE0F", "si"}, {"a\u200B\uFE0F", "sii"},
        // Ordinary names: scripts, joining scripts with their joiners, emoji sequences.
        {"Zoë", "sss"}, {"安娜", "ss"}, {"Ann Lee", "sssssss"}, {"محمد", "ssss"},
        {"\u0645\u06CC\u200C\u062E\u0648", "sssss"},      // Persian: a non-joiner after a dual-joining letter
        {"\u0915\u094D\u200D\u0937", "ssss"},             // Devanagari: a joiner after a virama
        {"👩\u200D👧", "sss"}, {"👩🏽\u200D💻", "ssss"},     // emoji sequences, a skin tone in one
        {"❤\uFE0F", "ss"}, {"❤\uFE0F\u200D🔥", "ssss"}, {"🇬🇧", "ss"}, {"葛\U000E0100", "ss"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readings(c.text), c.readings) << codePointsOf(c.text);
    }
}

TEST(TextServicesTest, AVisibleCharacterIsShownAndNoWhiteSpace)
{
    for (std::string_view none : {"", "   ", "\u3000\u00A0\t", "\u3164\u3164", "\u200B", "\u115F", "\uFE0F", " \u200D "}) {
        EXPECT_FALSE(text_services::hasVisibleCharacter(none)) << codePointsOf(none);
    }
    for (std::string_view some : {"a", " 安 ", "\u3164a", "👩\u200D👧", ".", "\u0301"}) {
        EXPECT_TRUE(text_services::hasVisibleCharacter(some)) << codePointsOf(some);
    }
}

TEST(ScannerTest, ScansHexadecimalWithOrWithoutPrefix)
{
    struct Case {
        const char* text;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        {"0x1F", 0x1F}, {"ff", 0xFF}, {"  0XaB", 0xAB}, {"zz", std::nullopt}, {"", std::nullopt},
        {"FFFFFFFFFFFFFFFFFF", UINT64_MAX}, // saturates
        {"0xzz", 0},                        // the 0 is read, "xzz" is left
    };
    for (const auto& c : cases) {
        Scanner scanner(c.text);
        EXPECT_EQ(scanner.scanHexInt64(), c.value) << c.text;
    }
    Scanner failing("zz");
    EXPECT_FALSE(failing.scanHexInt64());
    EXPECT_EQ(failing.scanLocation(), 0u); // a failed scan does not move
}

TEST(ScannerTest, ScansIntegersAndCharacterRunsSkippingBlanks)
{
    Scanner scanner("  -42 abc😀d 7  ");
    EXPECT_EQ(scanner.scanInt(), -42);
    EXPECT_FALSE(scanner.scanInt());
    EXPECT_EQ(scanner.scanCharacters(CharacterSet::letters()), "abc");
    EXPECT_EQ(scanner.scanLocation(), 9u);
    EXPECT_FALSE(scanner.scanCharacters(CharacterSet::letters()));
    EXPECT_EQ(scanner.scanUpToCharacters(CharacterSet::decimalDigits()), "😀d ");
    EXPECT_FALSE(scanner.isAtEnd());
    EXPECT_EQ(scanner.scanInt(), 7);
    EXPECT_TRUE(scanner.isAtEnd()); // only skipped characters remain

    Scanner number("3.25e1kg");
    EXPECT_EQ(number.scanDouble(), 32.5);
    EXPECT_EQ(number.scanString("kg"), "kg");
    EXPECT_TRUE(number.isAtEnd());
}

} // namespace

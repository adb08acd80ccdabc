// Attributed text: UTF-16 positions over UTF-8 text, attribute runs that keep the kinds they do
// not touch, and the offset helpers behind them.
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/internal/TextRanges.hpp"

#include <gtest/gtest.h>

namespace {

const std::string kEmoji = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units, four bytes
const std::string kHan = "\xE4\xB8\xAD";       // U+4E2D, one unit, three bytes

TEST(TextRangesTest, ConvertsBetweenUtf16UnitsAndBytes)
{
    std::string text = "a" + kEmoji + kHan + "b"; // units: a=0, emoji=1..2, han=3, b=4
    EXPECT_EQ(text_ranges::utf16Length(text), 5u);
    struct Case {
        std::size_t units, bytes;
    };
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1} /* inside the pair: its start */, Case{3, 5}, Case{4, 8},
                   Case{5, 9}, Case{99, 9} /* clamped */}) {
        EXPECT_EQ(text_ranges::utf8Offset(text, c.units), c.bytes) << c.units;
    }
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{1, 3} /* inside the emoji: its start */, Case{3, 5}, Case{4, 8},
                   Case{5, 9}}) {
        EXPECT_EQ(text_ranges::utf16Offset(text, c.bytes), c.units) << c.bytes;
    }
    EXPECT_EQ(text_ranges::substring(text, {1, 3}), kEmoji + kHan);
    // A stray byte is one character, never a crash or a lost unit.
    EXPECT_EQ(text_ranges::utf16Length("a\xFF" "b"), 3u);
    EXPECT_EQ(text_ranges::utf16Length("\xE4\xB8"), 2u); // a truncated sequence
}

TEST(AttributedStringTest, AddedAttributesKeepTheOtherKindsAndCountUtf16Units)
{
    UIFont font = UIFont::systemFont(14);
    NSMutableAttributedString text("a" + kEmoji + "bc", {.font = font});
    ASSERT_EQ(text.length(), 5u);

    text.addAttributes({.foregroundColor = UIColor::red(), .kern = 1.5}, {1, 2}); // the emoji
    NSRange range;
    TextAttributes atEmoji = text.attributes(2, &range);
    EXPECT_EQ(range, (NSRange{1, 2}));
    EXPECT_EQ(atEmoji.font, font);
    EXPECT_EQ(atEmoji.foregroundColor, UIColor::red());
    EXPECT_EQ(atEmoji.kern, 1.5);
    EXPECT_EQ(text.attributes(3), (TextAttributes{.font = font}));

    // Adding over an overlapping range changes only that kind there.
    text.addAttributes({.font = UIFont::boldSystemFont(20)}, {2, 3});
    EXPECT_EQ(text.attributes(1).font, font);
    EXPECT_EQ(text.attributes(1).foregroundColor, UIColor::red());
    EXPECT_EQ(text.attributes(2).font, UIFont::boldSystemFont(20));
    EXPECT_EQ(text.attributes(2).foregroundColor, UIColor::red());
    EXPECT_EQ(text.attributes(3).foregroundColor, std::nullopt);

    // Runs carry byte ranges for the measurers; a run boundary inside a surrogate pair puts
    // the whole character in the later run.
    auto runs = text.runs();
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].range, (NSRange{1, 1}));
    EXPECT_EQ(runs[1].byteEnd - runs[1].byteStart, 0u);
    EXPECT_EQ(runs[2].range, (NSRange{2, 1}));
    EXPECT_EQ(runs[2].byteStart, 1u);
    EXPECT_EQ(runs[2].byteEnd, 5u);
    EXPECT_EQ(runs[3].byteEnd, text.string().size());

    // setAttributes replaces all kinds; equal neighbours merge again.
    text.setAttributes({.font = font}, {0, 5});
    EXPECT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text, NSAttributedString("a" + kEmoji + "bc", {.font = font}));
}

TEST(AttributedStringTest, EditingKeepsRunsInStep)
{
    TextAttributes grey{.foregroundColor = UIColor::gray()};
    TextAttributes red{.foregroundColor = UIColor::red()};
    NSMutableAttributedString text("Fee ", grey);
    text.append(NSAttributedString("1.00", red));
    text.append(NSAttributedString(NSTextAttachment{nullptr, {0, -2, 14, 14}}));
    EXPECT_EQ(text.length(), 9u);
    EXPECT_EQ(text.string(), "Fee 1.00\xEF\xBF\xBC");
    EXPECT_EQ(text.attributes(8).attachment->bounds, (CGRect{0, -2, 14, 14}));

    // Plain replacement text takes the attributes of the first replaced character.
    text.replaceCharacters({4, 4}, "12.50");
    EXPECT_EQ(text.string(), "Fee 12.50\xEF\xBF\xBC");
    EXPECT_EQ(text.attributes(4), red);
    EXPECT_EQ(text.attributes(8), red);
    EXPECT_EQ(text.attributes(3), grey);

    text.insert(NSAttributedString(kHan, grey), 0);
    EXPECT_EQ(text.attributedSubstring({0, 4}), NSAttributedString(kHan + "Fee", grey));
    EXPECT_EQ(text.attributedSubstring({5, 5}).string(), "12.50");

    text.deleteCharacters({0, 1});
    EXPECT_EQ(text.string().substr(0, 4), "Fee ");

    // Ranges past the end are cut, not an error.
    text.addAttributes({.kern = 2}, {8, 100});
    EXPECT_EQ(text.attributes(9).kern, 2);
    text.addAttributes({.kern = 3}, {50, 1});
    EXPECT_EQ(text.attributes(0).kern, std::nullopt);
    EXPECT_EQ(text.attributes(99), TextAttributes{});
}

} // namespace

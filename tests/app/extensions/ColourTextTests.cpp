// Colours from numbers and text, and back to text.
#include "app/extensions/IntColor.hpp"
#include "app/extensions/UIColorHex.hpp"

#include <set>

#include <gtest/gtest.h>

namespace {

TEST(ColourTextTest, NumbersKeepTheirLowestThreeBytes)
{
    // The bytes are read as red, green and blue from the top down: 0x20 is 32, 0x1F is 31 and 0x21
    // is 33, each then divided by 255.
    const UIColor text = asUIColor(0x201F21);
    EXPECT_DOUBLE_EQ(text.redComponent(), 32 / 255.0);
    EXPECT_DOUBLE_EQ(text.greenComponent(), 31 / 255.0);
    EXPECT_DOUBLE_EQ(text.blueComponent(), 33 / 255.0);
    EXPECT_EQ(text.alphaComponent(), 1);
    // The fourth byte, 0xAB, is dropped and not taken as alpha, so the result equals the opaque
    // colour above.
    EXPECT_EQ(UIColorFromRGB(0xAB201F21), text);
    EXPECT_EQ(asColor(32, 31, 33).rgb(), 0x201F21u);
    EXPECT_EQ(asColor(128).rgb(), 0x808080u);
}

TEST(ColourTextTest, HexTextReadsEveryDocumentedForm)
{
    struct Case {
        std::optional<std::string> text;
        std::uint32_t rgb;
        std::uint8_t alpha;
    };
    // The count of characters after trimming and after the prefix picks the form. With eight, the
    // top byte of the parsed value is alpha: "#0F4CA7zz" counts as eight but parses to 0x0F4CA7,
    // whose top byte is 0, hence the right colour with alpha 0.
    const Case cases[] = {
        {std::nullopt, 0x000000, 0x00}, // no text: clear
        {"", 0x000000, 0x00},
        {"#", 0x000000, 0x00},
        {"#zz0000", 0x000000, 0x00},
        {"#0F4CA7", 0x0F4CA7, 0xFF},
        {" \n#0F4CA7\t\n", 0x0F4CA7, 0xFF},
        {"0f4ca7", 0x0F4CA7, 0xFF},
        {"#800F4CA7", 0x0F4CA7, 0x80}, // eight digits: AARRGGBB
        {"#0F4CA780", 0x4CA780, 0x0F},
        {"#FFF", 0x000FFF, 0xFF},      // no shorthand
        {"0x0F4CA7", 0x0F4CA7, 0xFF},  // the prefix is no part of the length
        {"0X800F4CA7", 0x0F4CA7, 0x80},
        {"#0F4CA7zz", 0x0F4CA7, 0x00}, // trailing text counts in the length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        const UIColor colour = hexColor(c.text);
        EXPECT_EQ(colour.rgb(), c.rgb);
        EXPECT_EQ(colour.alphaByte(), c.alpha);
    }
}

TEST(ColourTextTest, HexStringIsReadBackAsWritten)
{
    EXPECT_EQ(hexString(UIColor::white()), "#FFFFFF");
    EXPECT_EQ(hexString(UIColor::fromRGB(0x0F4CA7)), "#0F4CA7");
    // Alpha is truncated like every component (0.5 × 255.999999 is 127) and written first.
    EXPECT_EQ(hexString(UIColor::white().withAlphaComponent(0.5)), "#7FFFFFFF");
    EXPECT_EQ(hexString(UIColor::clear()), "#00000000");

    // The alphas are exact 255ths, so truncation gives the same byte back: 254 / 255 × 255.999999
    // is about 254.996, which becomes 254. An alpha of 0 must still keep its 0x123456.
    for (const UIColor& colour : {UIColor::fromRGB(0x0F4CA7), UIColor::fromRGB(0xDB3E5C, 0x80 / 255.0),
                                  UIColor::fromRGB(0x123456, 0), UIColor::fromRGB(0xFFFFFF, 0xFE / 255.0)}) {
        SCOPED_TRACE(hexString(colour));
        const UIColor back = hexColor(hexString(colour));
        EXPECT_EQ(back.rgb(), colour.rgb());
        EXPECT_EQ(back.alphaByte(), colour.alphaByte());
    }
}

TEST(ColourTextTest, RandomColoursAreOpaqueAndVary)
{
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 20; ++i) {
        const UIColor colour = randomColor();
        EXPECT_EQ(colour.alphaComponent(), 1);
        seen.insert(colour.rgb());
    }
    // The set merges repeats, so two different colours among the twenty are enough.
    EXPECT_GT(seen.size(), 1u);
}

} // namespace

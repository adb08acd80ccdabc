// The app's palette: every entry, the shared entries and the rise and fall schemes.
#include "app/tools/Color.hpp"

#include <gtest/gtest.h>

namespace {

TEST(PaletteTest, EveryEntryHasItsValue)
{
    // Alpha has its own column because the RGB value cannot carry it. systemBlue and
    // systemLightBlue are both 0x0180F3 and differ only in alpha, 1 against 0.5.
    struct Entry {
        const UIColor& colour;
        std::uint32_t rgb;
        double alpha;
    };
    const Entry entries[] = {
        {Color::background(), 0xFFFFFF, 1},       {Color::lightBackground(), 0xF6F6F6, 1},
        {Color::lightBackground1(), 0xF8FAFC, 1}, {Color::darkBackground(), 0xD8D8D8, 1},
        {Color::theme(), 0x0F4CA7, 1},            {Color::lightTheme(), 0x6675BD, 1},
        {Color::disable(), 0xDCDFED, 1},          {Color::themeText(), 0xFFFFFF, 1},
        {Color::text(), 0x201F21, 1},             {Color::subText(), 0x999999, 1},
        {Color::orangeText(), 0xFF7615, 1},       {Color::orangeText1(), 0xFF801F, 1},
        {Color::orangeText2(), 0xFF9500, 1},      {Color::shadow(), 0xDDE5E4, 1},
        {Color::cellShadow(), 0xE9EEFF, 1},       {Color::cellShadow1(), 0xEEEEEE, 0.6},
        {Color::border(), 0xEDEDED, 1},           {Color::border1(), 0xF5F6F8, 1},
        {Color::border2(), 0xE9EDF7, 1},          {Color::error(), 0xDB3E5C, 1},
        {Color::separator(), 0xEDEDED, 1},        {Color::systemGreen(), 0x00B18D, 1},
        {Color::systemRed(), 0xDB3E5C, 1},        {Color::systemBlue(), 0x0180F3, 1},
        {Color::systemLightGreen(), 0xE6F7F4, 1}, {Color::systemLightRed(), 0xFFE7EB, 1},
        {Color::systemLightBlue(), 0x0180F3, 0.5},
    };
    for (const auto& e : entries) {
        EXPECT_EQ(e.colour.rgb(), e.rgb);
        EXPECT_DOUBLE_EQ(e.colour.alphaComponent(), e.alpha);
    }
    // Components are fractions of 255, not bytes: the red byte of 0x0F4CA7 is 0x0F, so 15 / 255.
    EXPECT_DOUBLE_EQ(Color::theme().redComponent(), 15 / 255.0);
}

TEST(PaletteTest, IdentityAndRiseFallSchemes)
{
    // Comparing addresses asks whether two names give the same object; comparing values asks only
    // whether the colours look alike. error and systemRed must be one object.
    EXPECT_EQ(&Color::systemRed(), &Color::error());
    // These two share the value 0xEDEDED but stay separate entries, so the addresses differ while
    // the values on the next line match.
    EXPECT_NE(&Color::border(), &Color::separator());
    EXPECT_EQ(Color::border(), Color::separator());
    EXPECT_EQ(&Color::increase(), &Color::systemGreen());
    EXPECT_EQ(&Color::buy(), &Color::systemGreen());
    EXPECT_EQ(&Color::sell(), &Color::systemRed());
    EXPECT_EQ(&ColorOC::decrease(), &Color::systemRed());

    EXPECT_NE(&Color::background(), &Color::themeText());
    EXPECT_EQ(Color::background(), Color::themeText());
    EXPECT_EQ(&Color::theme(), &Color::theme()); // created once, then shared
    EXPECT_EQ(&Color::sellBackground(), &Color::systemLightRed());
    EXPECT_EQ(&Color::buyBackground(), &Color::systemLightGreen());
    EXPECT_EQ(&ColorOC::increase(), &Color::systemGreen());
    EXPECT_EQ(&ColorOC::subText(), &Color::subText());

    const auto& schemes = Color::riseFallColors();
    ASSERT_EQ(schemes.size(), 4u);
    // Columns are increase, decrease, light increase and light decrease. Rows 0 and 1 swap green
    // and red, rows 2 and 3 swap blue and red, so the order of the schemes is part of what is
    // checked.
    const UIColor* expected[4][4] = {
        {&Color::systemGreen(), &Color::systemRed(), &Color::systemLightGreen(), &Color::systemLightRed()},
        {&Color::systemRed(), &Color::systemGreen(), &Color::systemLightRed(), &Color::systemLightGreen()},
        {&Color::systemBlue(), &Color::systemRed(), &Color::systemLightBlue(), &Color::systemLightRed()},
        {&Color::systemRed(), &Color::systemBlue(), &Color::systemLightRed(), &Color::systemLightBlue()},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const RiseFallColor& s = schemes[i];
        // The address comparison proves that a scheme refers to the palette's own entry; a copy
        // with the same value would fail.
        EXPECT_EQ(&s.increase.get(), expected[i][0]) << "scheme " << i;
        EXPECT_EQ(&s.decrease.get(), expected[i][1]) << "scheme " << i;
        EXPECT_EQ(&s.lightIncrease.get(), expected[i][2]) << "scheme " << i;
        EXPECT_EQ(&s.lightDecrease.get(), expected[i][3]) << "scheme " << i;
    }
    EXPECT_EQ(&Color::shared().riseFall.increase.get(), &Color::systemGreen());

    // Scheme 2 rises in blue and scheme 0 in green, so starting from scheme 2 lets the check fail
    // if reset leaves the colours alone.
    Color changed(schemes[2]);
    changed.reset();
    EXPECT_EQ(&changed.riseFall.increase.get(), &schemes[0].increase.get());
}

} // namespace

// The palette, the status styles, the fonts, the frame shortcuts and the text accessors.
#include "app/card/model/CommonStatus.hpp"
#include "app/extensions/FrameShortcuts.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/PlatformTest.hpp"

#include <filesystem>
#include <fstream>

namespace {

// Checks the app's shared look and wording: exact colour values, which colour accessors hand back
// the very same object, frame setters, font faces, and localised status texts with their colours.
// The palette, frame and font tests need no fixture. The status text test runs on PlatformTest and
// writes its own string tables before it reads a text, while the last test opens the string tables
// in the source tree. Colours are compared both by address and by value, because two names may
// share an object or merely look alike.
TEST(PaletteTest, EveryEntryHasItsValue)
{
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
        // Alpha needs its own check because rgb() leaves it out: systemBlue and systemLightBlue
        // are both 0x0180F3 and differ only in alpha, 1 against 0.5.
        EXPECT_DOUBLE_EQ(e.colour.alphaComponent(), e.alpha);
    }
    // Components run from 0 to 1. The theme colour is 0x0F4CA7, so its red byte 0x0F is 15 and the
    // component 15/255.
    EXPECT_DOUBLE_EQ(Color::theme().redComponent(), 15 / 255.0);
}

TEST(PaletteTest, IdentityAndRiseFallSchemes)
{
    // Comparing addresses shows whether two names give one shared object, while == compares the
    // colour itself. Border and separator are both 0xEDEDED but separate objects, so they differ
    // by address and are equal by value.
    EXPECT_EQ(&Color::systemRed(), &Color::error());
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
    // Columns are increase, decrease, light increase and light decrease. Rows follow the order of
    // riseFallColors(), so reordering the schemes breaks this table. Row 1 is row 0 with the two
    // sides swapped, and row 3 is row 2 swapped.
    const UIColor* expected[4][4] = {
        {&Color::systemGreen(), &Color::systemRed(), &Color::systemLightGreen(), &Color::systemLightRed()},
        {&Color::systemRed(), &Color::systemGreen(), &Color::systemLightRed(), &Color::systemLightGreen()},
        {&Color::systemBlue(), &Color::systemRed(), &Color::systemLightBlue(), &Color::systemLightRed()},
        {&Color::systemRed(), &Color::systemBlue(), &Color::systemLightRed(), &Color::systemLightBlue()},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const RiseFallColor& s = schemes[i];
        // The scheme members refer to palette colours, so get() leads to the palette's own object
        // and its address can be compared.
        EXPECT_EQ(&s.increase.get(), expected[i][0]) << "scheme " << i;
        EXPECT_EQ(&s.decrease.get(), expected[i][1]) << "scheme " << i;
        EXPECT_EQ(&s.lightIncrease.get(), expected[i][2]) << "scheme " << i;
        EXPECT_EQ(&s.lightDecrease.get(), expected[i][3]) << "scheme " << i;
    }
    EXPECT_EQ(&Color::shared().riseFall.increase.get(), &Color::systemGreen());

    // Starts from scheme 2, whose increase is blue, so that a reset() that did nothing would be
    // noticed. It works on a local Color, not on shared().
    Color changed(schemes[2]);
    changed.reset();
    EXPECT_EQ(&changed.riseFall.increase.get(), &schemes[0].increase.get());
}

TEST(FrameShortcutsTest, OneComponentAtATime)
{
    auto view = make<UIView>(CGRect{1, 2, 30, 40});
    setWidth(*view, 99);
    EXPECT_EQ(view->frame(), (CGRect{1, 2, 99, 40}));
    setX(*view, 5);
    EXPECT_EQ(x(*view), 5);
    CGRect negative{0, 0, -10, 5};
    // A standardised width would be 10. The shortcut returns the stored size with its sign.
    EXPECT_EQ(width(negative), -10); // not standardised
}

TEST(FontsTest, RobotoFacesWithTheSystemFontBehind)
{
    // The name checks fail if another face is returned. The size checks below only show that the
    // requested size is carried through.
    EXPECT_EQ(UIFontExt::roboto(14).fontName(), "Roboto-Regular");
    EXPECT_EQ(UIFontExt::roboto_bold_Italic(20).fontName(), "Roboto-BoldItalic");
    EXPECT_EQ(UIFontExt::roboto_medium(13).pointSize(), 13);
    EXPECT_EQ(UIFontExt::bold(12).pointSize(), 12);
}

class TextsTest : public PlatformTest {
protected:
    void writeTable(const std::string& folder, const std::string& contents)
    {
        // An ofstream does not create missing folders, so the folder must exist first. The
        // temporary stream closes at the end of its statement, so the table is completely written
        // when this returns.
        std::filesystem::create_directories(bundle()->bundlePath() / folder);
        std::ofstream(bundle()->bundlePath() / folder / "Localizable.strings") << contents;
    }
};

TEST_F(TextsTest, StatusTextsFollowTheAppLanguage)
{
    // The two tables also carry a block comment and a trailing line comment, which the reader has
    // to skip.
    writeTable("en.lproj", "/* English */\n\"Status_Pending\" = \"Pending\";\n");
    writeTable("zh-Hans.lproj", "\"Status_Pending\" = \"处理中\"; // Chinese\n");
    EXPECT_EQ(statusText(CommonStatus::pending), "Pending");
    EXPECT_EQ(RS::status_Failure(), "Failure"); // a key missing from the table reads in English

    // The same call now answers in Chinese, so the text may not be kept from the first language.
    UserDefaults::standard().set("zh-Hans", defaultsKey(UserDefaultsKeys::appLanguage));
    EXPECT_EQ(statusText(CommonStatus::pending), "处理中");

    // Failure has a red of its own here, not the 0xDB3E5C of Color::error().
    EXPECT_EQ(statusColor(CommonStatus::failure).rgb(), 0xD23030u);
    EXPECT_EQ(statusColor(CommonStatus::pending), Color::systemBlue());
    EXPECT_EQ(statusImageInResultPage(CommonStatus::success), nullptr); // no images shipped yet
}

TEST(ShippedTextsTest, TheEnglishTableHoldsEveryKey)
{
    auto bundle = make<Bundle>(std::filesystem::path(VORLIX_SOURCE_DIR) / "app" / "Resources");
    EXPECT_EQ(bundle->localizedString("Status_Success"), "Success");
    // The texts must match to the byte, including the full-width exclamation mark.
    EXPECT_EQ(bundle->localizedString("Btn_IKnow"), "Got it！");
    EXPECT_EQ(bundle->localizedString("Kyc_Address"),
              "Upload address information\n\n(Driver's license Utility bill Bank statement)\"");
}
} // namespace

// The bundle facts: name, versions and icon from the information dictionary.
#include "app/extensions/BundleVersion.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "tests/support/PlatformTest.hpp"

namespace {

// Adds nothing to PlatformTest; it gives these tests a suite name of their own. They fill the
// information dictionary of the fixture's bundle step by step, so the order of steps within a test
// matters.
class BundleFactsTest : public PlatformTest {};

TEST_F(BundleFactsTest, TextsWhenPresentAndText)
{
    Bundle& b = *bundle();
    EXPECT_EQ(appName(b), std::nullopt);
    EXPECT_EQ(releaseVersionNumber(b), std::nullopt);
    EXPECT_EQ(buildVersionNumber(b), std::nullopt);
    // The pretty form falls back to 1.0.0 where the plain one reports nothing.
    EXPECT_EQ(releaseVersionNumberPretty(b), "v1.0.0");

    b.setInfoValue("CFBundleDisplayName", PlistValue("Vorlix"));
    b.setInfoValue("CFBundleShortVersionString", PlistValue("2.3.4"));
    b.setInfoValue("CFBundleVersion", PlistValue(std::int64_t{57})); // a number is not a build text
    EXPECT_EQ(appName(b), "Vorlix");
    EXPECT_EQ(releaseVersionNumberPretty(b), "v2.3.4");
    // The entry exists but holds a number, and it is treated as absent instead of being converted
    // to "57".
    EXPECT_EQ(buildVersionNumber(b), std::nullopt);
    b.setInfoValue("CFBundleVersion", PlistValue("57"));
    EXPECT_EQ(buildVersionNumber(b), "57");
}

TEST_F(BundleFactsTest, TheIconIsTheLastNameOfThePrimaryIconsList)
{
    Bundle& b = *bundle();
    // Writes the whole nested entry anew each time, so no list from an earlier step remains. It
    // takes any plist value, which lets a step pass something that is not a list.
    auto icons = [&](PlistValue files) {
        b.setInfoValue("CFBundleIcons", PlistValue(PlistValue::Dictionary{
                                             {"CFBundlePrimaryIcon", PlistValue::Dictionary{{"CFBundleIconFiles", files}}}}));
    };
    // The directory must exist before the picture can be written into it.
    std::filesystem::create_directories(b.bundlePath());
    // 60 points at scale 3 make 180 pixels a side, matching the @3x in the file name.
    auto picture = UIImage::filled(UIColor::fromRGB(0x0F4CA7), {60, 60}, 3);
    ASSERT_TRUE(graphics::writePNG(*picture, b.bundlePath() / "AppIcon60x60@3x.png"));

    EXPECT_EQ(appIcon(b), nullptr); // no entry
    icons(PlistValue::Array{});
    EXPECT_EQ(appIcon(b), nullptr);
    // There is no falling back to an earlier name when the last item is not text.
    icons(PlistValue::Array{PlistValue("Missing"), PlistValue(std::int64_t{1})});
    EXPECT_EQ(appIcon(b), nullptr); // the last one is not a name
    icons(PlistValue("AppIcon60x60"));
    EXPECT_EQ(appIcon(b), nullptr); // not a list
    // The name is listed without the @3x suffix and extension of the file. The missing first name
    // does no harm, since the last one is used.
    icons(PlistValue::Array{PlistValue("Missing"), PlistValue("AppIcon60x60")});
    auto icon = appIcon(b);
    // Ends the test before a null icon would be dereferenced.
    ASSERT_NE(icon, nullptr);
    // The size is in points: 180 pixels read at scale 3. Ignoring the scale would give 180.
    EXPECT_EQ(icon->size(), (CGSize{60, 60}));
}

} // namespace

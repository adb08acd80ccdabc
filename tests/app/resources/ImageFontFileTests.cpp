// Images, fonts, files, the colour, the launch storyboard and the resource check.
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/ImageRenderer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UITraitCollection.hpp"
#include "platform/ui/internal/FontRegistry.hpp"
#include "tests/app/resources/ResourceTest.hpp"

#include <algorithm>
#include <set>

namespace R {
// Checks resource accessors against the shipped bundle and against temporary ones that the tests
// fill themselves. A test picture's width is derived from its row's index, so pixelWidth() tells
// which file an accessor really read. The validation tests take resources away or add them one at
// a time and compare the first error reported. useOwnBundle() changes where accessors look by
// default, so its place among the statements matters. PrintTo() stands in namespace R because
// gtest finds it by argument-dependent lookup; it makes a failed comparison print the message.
void PrintTo(const ResourceValidationError& error, std::ostream* out)
{
    *out << error.message;
}
} // namespace R

namespace {

class ImageFontFileTest : public ResourceTest {
protected:
    // A one-point-high picture `pixels` wide at @3x, under Images/ of `root`.
    static void writePicture(const std::filesystem::path& root, const std::string& name, int pixels)
    {
        // The root may not exist yet, as with the "zh-Hans.lproj" folder, so the whole path is
        // made.
        std::filesystem::create_directories(root / "Images");
        // The size is in points at scale 3, so the width is divided by three: 5 pixels become 5/3
        // points, which render as 5 pixels again.
        auto image = UIImage::filled(UIColor::fromRGB(0x336699), {pixels / 3.0, 1}, 3);
        ASSERT_TRUE(graphics::writePNG(*image, root / "Images" / (name + "@3x.png")));
    }
};

TEST(ImageTableTest, TheCatalogueNamesAndLoadingFramesInByteOrder)
{
    std::vector<std::string> names;
    for (const auto& row : imageRows()) {
        names.emplace_back(row.name);
    }
    // The frame names looked up below run from 00085 to 00128, and 128 - 85 + 1 gives the 44.
    EXPECT_EQ(names.size(), 101u + 44u); // the catalogue and the page-load indicator's frames
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Sorted order still allows equal neighbours; a set of the same size rules out duplicates.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // The names are checked letter for letter as they stand, because a picture's file name is
    // built from the same string.
    for (const char* spelled : {"icon_status_pending_issure", "icon_operation_suspended", "avatar", "icon_wallet_withdraw_info",
                                "icon_loading_00085", "icon_loading_00128"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), spelled), names.end()) << spelled;
    }
}

TEST_F(ImageFontFileTest, EachImageAccessorLoadsThePictureOfItsNameOrNothing)
{
    // Every picture of its own width, so that an accessor reading another name shows.
    const auto root = useOwnBundle();
    const auto rows = imageRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row 0 gets 3 pixels, which is one point, and each later row one pixel more. With 145
        // rows the widest is 147, so the 999 used below cannot be mistaken for a row's own width.
        writePicture(root, rows[i].name, static_cast<int>(i) + 3);
    }
    writePicture(root / "zh-Hans.lproj", "avatar", 999); // images are not looked up per language
    // Removed after all were written, so exactly one accessor has nothing to load.
    std::filesystem::remove(root / "Images" / "icon_failure@3x.png");

    for (const char* language : {"en", "zh-Hans"}) {
        // The whole table is read once per language; a lookup that followed the language would
        // return the 999-pixel avatar in the second round.
        Localized::manager().setLanguage(language);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto image = rows[i].load();
            if (std::string(rows[i].name) == "icon_failure") {
                EXPECT_EQ(image, nullptr);
                continue;
            }
            ASSERT_NE(image, nullptr) << rows[i].name;
            EXPECT_EQ(image->pixelWidth(), static_cast<int>(i) + 3) << rows[i].name << " in " << language;
        }
    }
    // The lookup by name must agree with the accessor about the missing picture.
    EXPECT_EQ(R::image::named("icon_failure"), nullptr);
}

TEST_F(ImageFontFileTest, AnImageEntryLoadsFromItsBundleForAnyTraits)
{
    // The app's bundle holds the shipped pictures; another bundle holds its own, each of its own
    // width, and lacks one.
    const auto other = home() / "Other";
    const auto rows = imageRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Written to a folder of its own without useOwnBundle(), so bundle() goes on meaning the
        // app's shipped resources.
        writePicture(other, rows[i].name, static_cast<int>(i) + 3);
    }
    std::filesystem::remove(other / "Images" / "icon_failure@3x.png");
    const auto otherBundle = make<Bundle>(other);

    const UITraitCollection dark{UIUserInterfaceStyle::dark};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const R::ImageEntry entry = rows[i].entry(otherBundle);
        EXPECT_EQ(entry, (R::ImageEntry{rows[i].name, {}, otherBundle, std::nullopt, std::nullopt}));
        auto image = entry(&dark);
        if (std::string(rows[i].name) == "icon_failure") {
            // A picture missing from the entry's bundle is not fetched from the app's bundle
            // instead, although the next line shows that it exists there.
            EXPECT_EQ(image, nullptr);
            EXPECT_NE(rows[i].entry(bundle())(), nullptr); // the app's bundle has it
            continue;
        }
        ASSERT_NE(image, nullptr) << rows[i].name;
        EXPECT_EQ(image->pixelWidth(), static_cast<int>(i) + 3) << rows[i].name;
        // This compares pointers, so the call without traits has to return the same image object
        // as the call with dark traits.
        EXPECT_EQ(entry(), image) << rows[i].name; // no picture differs by appearance
        EXPECT_EQ(rows[i].entry(bundle())(&dark), rows[i].load()) << rows[i].name;
    }
    EXPECT_EQ(RI::avatar(std::shared_ptr<Bundle>{})(), nullptr); // no bundle, no picture
}

TEST_F(ImageFontFileTest, EveryImageShipsAtTwoAndThreeTimesTheSameSize)
{
    for (const auto& row : imageRows()) {
        const auto folder = shippedResources() / "Images";
        auto twice = UIImage::fromFile(folder / (std::string(row.name) + "@2x.png"), 2);
        auto thrice = UIImage::fromFile(folder / (std::string(row.name) + "@3x.png"), 3);
        ASSERT_NE(twice, nullptr) << row.name;
        ASSERT_NE(thrice, nullptr) << row.name;
        // Sizes are in points: 48 pixels at scale 2 and 72 pixels at scale 3 are both 24 points. A
        // file exported at the wrong resolution breaks the equality.
        EXPECT_EQ(twice->size(), thrice->size()) << row.name;
        auto loaded = row.load();
        ASSERT_NE(loaded, nullptr) << row.name;
        EXPECT_EQ(loaded->scale(), 3); // the device's scale
    }
}

TEST_F(ImageFontFileTest, FontsInTheirOrderAndTheCheckReportsTheFirstMissingOne)
{
    // The order matters beyond the comparison: validate() reports the first font missing in this
    // sequence.
    const std::vector<R::FontEntry> expected{
        {"Roboto-Bold", bundle(), "Roboto-Bold.ttf"},
        {"Roboto-BoldItalic", bundle(), "Roboto-BoldItalic.ttf"},
        {"Roboto-Medium", bundle(), "Roboto-Medium.ttf"},
        {"Roboto-Regular", bundle(), "Roboto-Regular.ttf"},
    };
    EXPECT_EQ(R::font::all(), expected);
    EXPECT_EQ(R::font::robotoBoldItalic(), expected[1]);
    EXPECT_EQ(R::font::validate(), std::nullopt);
    EXPECT_EQ(R::validate(), std::nullopt); // the shipped launch images are there too
    // Fatal, because the next line dereferences the font.
    ASSERT_TRUE(R::font::robotoMedium()(15));
    EXPECT_EQ(R::font::robotoMedium()(15)->fontName(), "Roboto-Medium");

    // Regular is taken away before Bold, yet the message names Bold: the position in the list
    // decides, not the order in which the fonts were lost.
    FontRegistry::shared().setUnavailableForTesting("Roboto-Regular");
    FontRegistry::shared().setUnavailableForTesting("Roboto-Bold");
    const std::string message = "[Resources] Font 'Roboto-Bold' could not be loaded, is 'Roboto-Bold.ttf' added to the "
                                "UIAppFonts array in this targets Info.plist?";
    EXPECT_EQ(R::font::validate(), R::ResourceValidationError{message});
    // From here the launch images are missing too, but the message must stay the one about the
    // font.
    useOwnBundle(); // no launch images either: the fonts are checked first
    EXPECT_EQ(R::validate(), R::ResourceValidationError{message});
    EXPECT_FALSE(R::font::robotoRegular().canBeLoaded());
    EXPECT_FALSE(R::font::robotoRegular()(12));
    FontRegistry::shared().setUnavailableForTesting("Roboto-BoldItalic");
    EXPECT_EQ(UIFontExt::roboto_bold_Italic(12), UIFont::systemFont(12, UIFontWeight::bold)); // the app's fall-back

    resetProcessState(); // forgets what the test made unavailable
    EXPECT_TRUE(R::font::robotoBold().canBeLoaded());
}

TEST_F(ImageFontFileTest, TheLaunchStoryboardCheckReportsTheFirstMissingImage)
{
    // The new bundle starts without launch images, so the first check names "icon_launch".
    const auto root = useOwnBundle();
    const auto launch = R::storyboard::launchScreen();
    EXPECT_EQ(launch, (R::StoryboardReference{"LaunchScreen", bundle()}));
    EXPECT_EQ(R::storyboard::validate(),
              R::ResourceValidationError{
                  "[Resources] Image named 'icon_launch' is used in storyboard 'LaunchScreen', but couldn't be loaded."});

    // Supplying the first picture moves the report on to the second, and supplying both ends it.
    // Any width will do, since the check only asks whether the image loads.
    writePicture(root, "icon_launch", 3);
    EXPECT_EQ(R::validate(), R::ResourceValidationError{"[Resources] Image named 'icon_launch_bg' is used in storyboard "
                                                        "'LaunchScreen', but couldn't be loaded."});
    writePicture(root, "icon_launch_bg", 3);
    EXPECT_EQ(R::validate(), std::nullopt);

    // A reference on another bundle looks there, under the same name.
    auto shipped = make<Bundle>(shippedResources());
    auto empty = make<Bundle>(home() / "Empty");
    EXPECT_EQ(R::storyboard::launchScreen(shipped).name, "LaunchScreen");
    // The reference names the shipped bundle explicitly while the default is still the test's own.
    EXPECT_EQ(R::storyboard::validateLaunchScreen(R::storyboard::launchScreen(shipped)), std::nullopt);
    // The default bundle holds both launch pictures by now, so an error here shows that the search
    // stays in the reference's bundle.
    EXPECT_TRUE(R::storyboard::validateLaunchScreen(R::storyboard::launchScreen(empty)));
}

TEST_F(ImageFontFileTest, FilesTheColourAndTheEntitlement)
{
    EXPECT_EQ(R::file::robotoBoldItalicTtf(), (R::FileEntry{"Roboto-BoldItalic", "ttf", bundle(), std::nullopt}));
    const auto config = R::file::appPlatformConfigPlist();
    // url() gives an optional, and the comparison with a path holds only if the file was found.
    EXPECT_EQ(config.url(), shippedResources() / "AppPlatformConfig.plist");
    EXPECT_EQ(R::color::accentColor(), (R::ColorEntry{"AccentColor", {}, bundle()}));

    // The bundle's font files are the system's Roboto files, the very files text is set in.
    const std::filesystem::path installed = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF";
    const std::pair<R::FileEntry, const char*> fonts[] = {
        {R::file::robotoBoldTtf(), "Roboto-Bold.ttf"},
        {R::file::robotoBoldItalicTtf(), "Roboto-BoldItalic.ttf"},
        {R::file::robotoMediumTtf(), "Roboto-Medium.ttf"},
        {R::file::robotoRegularTtf(), "Roboto-Regular.ttf"},
    };
    for (const auto& [entry, file] : fonts) {
        const auto url = entry.url();
        // Fatal, since the optional is dereferenced in the following checks.
        ASSERT_TRUE(url) << file;
        EXPECT_EQ(*url, shippedResources() / file);
        // equivalent() asks whether both paths lead to one and the same file, so a link passes and
        // a copy with equal bytes does not. The test therefore needs the Roboto files installed at
        // this path.
        EXPECT_TRUE(std::filesystem::equivalent(*url, installed / file)) << file;
        EXPECT_GT(std::filesystem::file_size(*url), 100'000u) << file;
    }

    // Each kind on another bundle: the same names there, and what that bundle holds.
    const auto empty = make<Bundle>(home() / "Empty");
    EXPECT_EQ(R::color::accentColor(empty), (R::ColorEntry{"AccentColor", {}, empty}));
    EXPECT_EQ(R::file::robotoBoldTtf(empty), (R::FileEntry{"Roboto-Bold", "ttf", empty, std::nullopt}));
    // An entry only describes a file: it can be made for a bundle that lacks the file, and url()
    // is where the absence shows.
    EXPECT_EQ(R::file::robotoBoldTtf(empty).url(), std::nullopt);
    EXPECT_EQ(R::file::appPlatformConfigPlist(empty).url(), std::nullopt);
    const auto fontsThere = R::font::all(empty);
    // The list of fonts is fixed and does not depend on the bundle's contents, so an empty bundle
    // still yields four entries. The check is fatal because index 1 is read next.
    ASSERT_EQ(fontsThere.size(), 4u);
    EXPECT_EQ(fontsThere[1], (R::FontEntry{"Roboto-BoldItalic", empty, "Roboto-BoldItalic.ttf"}));
    EXPECT_EQ(R::font::robotoMedium(empty).fileName, "Roboto-Medium.ttf");
    EXPECT_EQ(R::entitlements::apsEnvironment, "development");
}

} // namespace

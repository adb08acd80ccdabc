/*
 * Checks how a bundle reads its information dictionary, finds resource files and looks up texts,
 * using a small resource tree written under the test's home folder. The fixture lays out that
 * tree, and the tests wrap its root in a bundle, some adding string tables first. The main bundle
 * and the parsed tables are process-wide, so they outlive a single bundle object until
 * resetProcessState drops them.
 */
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "tests/support/PlatformTest.hpp"

#include <fstream>

namespace {

class BundleTest : public PlatformTest {
protected:
    // Writes info as it is, so a test can pass broken JSON. The root is the same at each call, so
    // a second call in one test overwrites the first tree's files. Only.strings is in both
    // language folders but not at the root, which forces a lookup to choose a language.
    std::filesystem::path makeBundle(const std::string& info)
    {
        auto root = home() / "Resources";
        std::filesystem::create_directories(root / "en.lproj");
        std::filesystem::create_directories(root / "zh-Hans.lproj");
        std::ofstream(root / "Info.json") << info;
        std::ofstream(root / "config.plist") << "x";
        std::ofstream(root / "zh-Hans.lproj" / "Only.strings") << "x";
        std::ofstream(root / "en.lproj" / "Only.strings") << "x";
        return root;
    }
};

TEST_F(BundleTest, ReadsTheInformationDictionaryWithNestedEntries)
{
    auto bundle = make<Bundle>(makeBundle(R"({"CFBundleIdentifier": "com.example.vorlix",
        "CFBundleShortVersionString": "1.2.0",
        "CFBundleIcons": {"CFBundlePrimaryIcon": {"CFBundleIconFiles": ["AppIcon60x60", "AppIcon76x76"]}}})"));

    EXPECT_EQ(*bundle->objectForInfoDictionaryKey("CFBundleIdentifier")->asString(), "com.example.vorlix");
    // An absent key gives no value at all, unlike a key set to an empty string.
    EXPECT_FALSE(bundle->objectForInfoDictionaryKey("CFBundleVersion"));
    auto icons = bundle->objectForInfoDictionaryKey("CFBundleIcons");
    const auto* files = icons->find("CFBundlePrimaryIcon")->find("CFBundleIconFiles")->asArray();
    EXPECT_EQ(*files->back().asString(), "AppIcon76x76");
}

TEST_F(BundleTest, MissingOrBrokenInfoGivesAnEmptyDictionaryAndTestsCanOverrideEntries)
{
    auto broken = make<Bundle>(makeBundle("{not json"));
    EXPECT_TRUE(broken->infoDictionary().empty());

    // An override with an empty string is still an entry, while nullopt takes the entry away
    // again.
    broken->setInfoValue("CFBundleIdentifier", PlistValue(""));
    EXPECT_EQ(*broken->objectForInfoDictionaryKey("CFBundleIdentifier")->asString(), "");
    broken->setInfoValue("CFBundleIdentifier", std::nullopt);
    EXPECT_FALSE(broken->objectForInfoDictionaryKey("CFBundleIdentifier"));

    // Constructing a bundle on a missing folder works and gives an empty one, but atPath answers
    // null, so its callers have to check.
    EXPECT_TRUE(make<Bundle>(home() / "nowhere")->infoDictionary().empty());
    EXPECT_EQ(Bundle::atPath(home() / "nowhere"), nullptr);
}

TEST_F(BundleTest, FindsResourcesAtTheRootThenInLanguageFolders)
{
    auto root = makeBundle("{}");
    auto bundle = make<Bundle>(root);

    // A folder counts as a resource too: name and extension together give zh-Hans.lproj itself.
    EXPECT_EQ(bundle->pathForResource("zh-Hans", "lproj"), root / "zh-Hans.lproj");
    EXPECT_EQ(bundle->pathForResource("config", "plist"), root / "config.plist");
    EXPECT_EQ(bundle->pathForResource("Only", "strings"), root / "en.lproj" / "Only.strings");
    EXPECT_FALSE(bundle->pathForResource("fr", "lproj"));

    // The profile is a copy, so the change takes effect only once it is set. The bundle made
    // earlier then answers differently, which shows that the preferred languages are read at each
    // lookup.
    auto profile = DeviceProfile::current();
    profile.preferredLanguages = {"zh-Hans"};
    DeviceProfile::set(profile);
    EXPECT_EQ(bundle->pathForResource("Only", "strings"), root / "zh-Hans.lproj" / "Only.strings");

    // Opened as a bundle of its own, the language folder has Only.strings at its root.
    auto language = Bundle::atPath(*bundle->pathForResource("zh-Hans", "lproj"));
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->pathForResource("Only", "strings"), root / "zh-Hans.lproj" / "Only.strings");
}

TEST_F(BundleTest, TheMainBundleCanBeReplacedAndComesBackAfterAReset)
{
    auto custom = make<Bundle>(makeBundle("{}"));
    Bundle::setMain(custom);
    EXPECT_EQ(Bundle::main(), custom);
    resetProcessState();
    EXPECT_NE(Bundle::main(), custom);
}

TEST_F(BundleTest, LooksTextsUpWithTheValueOrTheKeyForMissingOnes)
{
    auto root = makeBundle("{}");
    std::ofstream(root / "en.lproj" / "Localizable.strings") << "\"Done\" = \"Done!\";\n";
    std::ofstream(root / "zh-Hans.lproj" / "InfoPlist.strings") << "\"Name\" = \"名字\";\n";
    auto bundle = make<Bundle>(root);
    auto chinese = Bundle::atPath(root / "zh-Hans.lproj");

    EXPECT_EQ(bundle->localizedString("Done"), "Done!");
    // A missing text falls back to the given value first, and to the key when no value is given.
    EXPECT_EQ(bundle->localizedString("Gone", "Fallback"), "Fallback");
    EXPECT_EQ(bundle->localizedString("Gone"), "Gone");
    // The third argument picks the table by its file name without the extension; without it,
    // Localizable is read.
    EXPECT_EQ(chinese->localizedString("Name", "", "InfoPlist"), "名字");
    EXPECT_EQ(chinese->localizedString("Done", "x", "Missing"), "x"); // no such table anywhere
}

TEST_F(BundleTest, ATableIsParsedOnceAndReadAgainWhenTheFileChanges)
{
    auto root = makeBundle("{}");
    const auto file = root / "en.lproj" / "Localizable.strings";
    // The escape for B is half of a surrogate pair and no character by itself, so parsing stops
    // there: A is kept, C is lost.
    std::ofstream(file) << "\"A\" = \"1\";\n\"B\" = \"\\uD800\";\n\"C\" = \"3\";\n";

    {
        SystemLogCapture log;
        // Six lookups through three bundles log one line, so the table is shared between bundle
        // objects, and a partly read one is kept as well.
        for (int i = 0; i < 3; ++i) {
            // Each lookup through a new bundle object, as language bundles are made.
            auto bundle = make<Bundle>(root);
            EXPECT_EQ(bundle->localizedString("A"), "1");
            EXPECT_EQ(bundle->localizedString("C", "c"), "c"); // after the fault: not read
        }
        EXPECT_EQ(log.lines().size(), 1u); // the fault is logged at the one parse
    }

    auto bundle = make<Bundle>(root);
    std::ofstream(file) << "\"A\" = \"2\";\n\"C\" = \"3\";\n"; // another size: read again
    EXPECT_EQ(bundle->localizedString("A"), "2");
    EXPECT_EQ(bundle->localizedString("C"), "3");

    // A change that keeps the size and the time goes unseen until the process state is reset.
    const auto stamp = std::filesystem::last_write_time(file);
    std::ofstream(file) << "\"A\" = \"9\";\n\"C\" = \"3\";\n";
    // The temporary stream has already closed the file here, so no later write can move the time
    // again. With the old time back and only one digit changed, neither size nor time shows the
    // edit.
    std::filesystem::last_write_time(file, stamp);
    EXPECT_EQ(bundle->localizedString("A"), "2");
    resetProcessState();
    EXPECT_EQ(bundle->localizedString("A"), "9");
}
} // namespace

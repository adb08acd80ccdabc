#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "tests/support/PlatformTest.hpp"

#include <fstream>

namespace {

class BundleTest : public PlatformTest {
protected:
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
    EXPECT_FALSE(bundle->objectForInfoDictionaryKey("CFBundleVersion"));
    auto icons = bundle->objectForInfoDictionaryKey("CFBundleIcons");
    const auto* files = icons->find("CFBundlePrimaryIcon")->find("CFBundleIconFiles")->asArray();
    EXPECT_EQ(*files->back().asString(), "AppIcon76x76");
}

TEST_F(BundleTest, MissingOrBrokenInfoGivesAnEmptyDictionaryAndTestsCanOverrideEntries)
{
    auto broken = make<Bundle>(makeBundle("{not json"));
    EXPECT_TRUE(broken->infoDictionary().empty());

    broken->setInfoValue("CFBundleIdentifier", PlistValue(""));
    EXPECT_EQ(*broken->objectForInfoDictionaryKey("CFBundleIdentifier")->asString(), "");
    broken->setInfoValue("CFBundleIdentifier", std::nullopt);
    EXPECT_FALSE(broken->objectForInfoDictionaryKey("CFBundleIdentifier"));

    EXPECT_TRUE(make<Bundle>(home() / "nowhere")->infoDictionary().empty());
    EXPECT_EQ(Bundle::atPath(home() / "nowhere"), nullptr);
}

TEST_F(BundleTest, FindsResourcesAtTheRootThenInLanguageFolders)
{
    auto root = makeBundle("{}");
    auto bundle = make<Bundle>(root);

    EXPECT_EQ(bundle->pathForResource("zh-Hans", "lproj"), root / "zh-Hans.lproj");
    EXPECT_EQ(bundle->pathForResource("config", "plist"), root / "config.plist");
    EXPECT_EQ(bundle->pathForResource("Only", "strings"), root / "en.lproj" / "Only.strings");
    EXPECT_FALSE(bundle->pathForResource("fr", "lproj"));

    auto profile = DeviceProfile::current();
    profile.preferredLanguages = {"zh-Hans"};
    DeviceProfile::set(profile);
    EXPECT_EQ(bundle->pathForResource("Only", "strings"), root / "zh-Hans.lproj" / "Only.strings");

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
} // namespace

// The in-app language: the first start, the stored choice across restarts, the switch without
// a restart, refused codes, and the English fallback for a key the Chinese table lacks.
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/ConsoleLogger.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/app/resources/ResourceTest.hpp"

#include <chrono>

namespace {

class LanguageSwitchTest : public ResourceTest {
protected:
    static std::optional<PlistValue> stored()
    {
        return UserDefaults::standard().objectForKey(defaultsKey(UserDefaultsKeys::appLanguage));
    }
    static void store(const PlistValue& value)
    {
        UserDefaults::standard().set(value, defaultsKey(UserDefaultsKeys::appLanguage));
    }

    // Dates the defaults file back, so that a later write shows as a new time.
    std::filesystem::file_time_type ageDefaultsFile() const
    {
        const auto file = home() / "defaults";
        const auto old = std::filesystem::last_write_time(file) - std::chrono::hours(1);
        std::filesystem::last_write_time(file, old);
        return old;
    }
    std::filesystem::file_time_type defaultsTime() const { return std::filesystem::last_write_time(home() / "defaults"); }
};

TEST_F(LanguageSwitchTest, TheTwoLanguagesInTheLanguageScreensOrder)
{
    const std::vector<std::map<std::string, std::string>> expected{
        {{"code", "zh-Hans"}, {"name", "简体中文"}},
        {{"code", "en"}, {"name", "English"}},
    };
    EXPECT_EQ(Localized::manager().languages, expected);
}

TEST_F(LanguageSwitchTest, AFirstStartStoresEnglish)
{
    EXPECT_FALSE(stored());
    EXPECT_EQ(RS::btn_Confirm(), "Confirm"); // a lookup alone makes no manager and stores nothing
    EXPECT_FALSE(stored());

    Localized& manager = Localized::manager();
    EXPECT_EQ(stored(), PlistValue("en"));
    EXPECT_EQ(manager.currentLanguage(), "en");
    EXPECT_EQ(manager.currentLanguageName(), "English");
    EXPECT_EQ(RS::btn_Confirm(), "Confirm");
}

TEST_F(LanguageSwitchTest, ASwitchChangesTextsOnTheNextCallAndSurvivesARestart)
{
    std::string (*confirm)() = &RS::btn_Confirm; // taken before the switch, as RS is
    const auto source = RS::source();             // a source made before the switch too
    Localized::manager().setLanguage("zh-Hans");
    EXPECT_EQ(confirm(), "确认");
    EXPECT_EQ(RS::btn_Confirm(source), "确认");
    EXPECT_EQ(RS::verify_Resend_In("59"), "59 秒后重新发送");
    EXPECT_EQ(Localized::manager().currentLanguageName(), "简体中文");

    restart();
    const auto time = ageDefaultsFile();
    EXPECT_EQ(confirm(), "确认");
    Localized& manager = Localized::manager(); // start-up applies the stored code as it is
    EXPECT_EQ(manager.currentLanguage(), "zh-Hans");
    EXPECT_EQ(defaultsTime(), time);
    manager.setLanguage("zh-Hans"); // the stored code again: nothing happens
    EXPECT_EQ(defaultsTime(), time);

    manager.setLanguage("en");
    EXPECT_EQ(confirm(), "Confirm");
    EXPECT_EQ(stored(), PlistValue("en"));
}

TEST_F(LanguageSwitchTest, ACodeTheAppDoesNotOfferIsRefused)
{
    Localized& manager = Localized::manager();
    for (const char* code : {"fr", "", "zh-hans", "EN", "zh-Hans "}) {
        ConsoleLogCapture log;
        manager.setLanguage(code);
        EXPECT_EQ(stored(), PlistValue("en")) << code;
        EXPECT_EQ(manager.currentLanguage(), "en") << code;
        EXPECT_EQ(RS::btn_Confirm(), "Confirm") << code;
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u) << code;
        EXPECT_EQ(lines[0].first, LogLevel::error);
        EXPECT_NE(lines[0].second.find("\"" + std::string(code) + "\""), std::string::npos) << lines[0].second;
    }

    store("fr"); // written behind the manager's back: no name to show
    EXPECT_EQ(manager.currentLanguageName(), "");
}

TEST_F(LanguageSwitchTest, AStartWithAStoredValueThatIsNoOfferedCodeAppliesEnglish)
{
    struct Case {
        PlistValue value;
        std::size_t logLines;
    };
    const Case cases[] = {
        {PlistValue("fr"), 1},            // a code that is not offered is logged
        {PlistValue(""), 0},              // nothing chosen yet
        {PlistValue(std::int64_t{7}), 0}, // not a text: nothing chosen
    };
    for (const auto& c : cases) {
        store(c.value);
        restart();
        ConsoleLogCapture log;
        EXPECT_EQ(Localized::manager().currentLanguage(), "en");
        EXPECT_EQ(stored(), PlistValue("en"));
        EXPECT_EQ(log.lines().size(), c.logLines);
    }
}

TEST_F(LanguageSwitchTest, AKeyTheChineseTableLacksReadsInEnglish)
{
    const auto root = useOwnBundle();
    writeFile(root / "en.lproj" / "Localizable.strings", "\"Btn_Confirm\" = \"Confirm\";\n\"Btn_Cancel\" = \"Cancel\";\n");
    writeFile(root / "zh-Hans.lproj" / "Localizable.strings", "\"Btn_Cancel\" = \"取消\";\n");
    Localized::manager().setLanguage("zh-Hans");
    EXPECT_EQ(RS::btn_Cancel(), "取消");
    EXPECT_EQ(RS::btn_Confirm(), "Confirm");
    EXPECT_EQ(RS::converted_To("1", "2"), "1 converted to 2"); // in no table: the accessor's English
}

} // namespace

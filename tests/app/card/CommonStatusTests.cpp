// The status styles: texts in the app's language, colours and images.
#include "app/card/model/CommonStatus.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/PlatformTest.hpp"

#include <filesystem>
#include <fstream>

namespace {

class TextsTest : public PlatformTest {
protected:
    // Replaces the folder's whole table, since opening the stream truncates the file. Keys left
    // out of `contents` are then missing from it.
    void writeTable(const std::string& folder, const std::string& contents)
    {
        std::filesystem::create_directories(bundle()->bundlePath() / folder);
        std::ofstream(bundle()->bundlePath() / folder / "Localizable.strings") << contents;
    }
};

TEST_F(TextsTest, StatusTextsFollowTheAppLanguage)
{
    // Both tables carry a comment, one before the entry and one after it, so reading them has to
    // skip both forms.
    writeTable("en.lproj", "/* English */\n\"Status_Pending\" = \"Pending\";\n");
    writeTable("zh-Hans.lproj", "\"Status_Pending\" = \"处理中\"; // Chinese\n");
    EXPECT_EQ(statusText(CommonStatus::pending), "Pending");
    EXPECT_EQ(RS::status_Failure(), "Failure"); // a key missing from the table reads in English

    // Only the stored default changes here. The next lookup must already use the other table, with
    // no restart in between.
    UserDefaults::standard().set("zh-Hans", defaultsKey(UserDefaultsKeys::appLanguage));
    EXPECT_EQ(statusText(CommonStatus::pending), "处理中");

    EXPECT_EQ(statusColor(CommonStatus::failure).rgb(), 0xD23030u);
    EXPECT_EQ(statusColor(CommonStatus::pending), Color::systemBlue());
    EXPECT_EQ(statusImageInResultPage(CommonStatus::success), nullptr); // no images shipped yet
}
} // namespace

#include "platform/foundation/FileStore.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/PlatformTest.hpp"

#include <fstream>

namespace {

class UserDefaultsTest : public PlatformTest {
protected:
    UserDefaults& restarted()
    {
        restart();
        return UserDefaults::standard();
    }

    void writeRaw(const std::string& bytes)
    {
        std::ofstream(home() / "defaults", std::ios::binary) << bytes;
    }
};

TEST_F(UserDefaultsTest, TypedValuesSurviveARestartWithoutSynchronize)
{
    auto& defaults = UserDefaults::standard();
    defaults.set("en", "kAppLanguageKey");
    defaults.set(true, "kCardSecurityKey");
    defaults.set(42, "count");
    defaults.set(2.5, "ratio");
    defaults.set(PlistValue::Array{"852", "86"}, "history");

    auto& again = restarted();
    EXPECT_EQ(again.stringForKey("kAppLanguageKey"), "en");
    EXPECT_TRUE(again.boolForKey("kCardSecurityKey"));
    EXPECT_EQ(again.integerForKey("count"), 42);
    EXPECT_EQ(again.doubleForKey("ratio"), 2.5);
    EXPECT_EQ(again.stringArrayForKey("history"), (std::vector<std::string>{"852", "86"}));
}

TEST_F(UserDefaultsTest, RemovalIsDurableAtOnce)
{
    UserDefaults::standard().set("token", "kUserTokenKey");
    UserDefaults::standard().removeObject("kUserTokenKey");
    EXPECT_FALSE(restarted().stringForKey("kUserTokenKey"));

    UserDefaults::standard().set("token", "kUserTokenKey");
    UserDefaults::standard().set(PlistValue(), "kUserTokenKey"); // storing nothing removes
    EXPECT_FALSE(restarted().objectForKey("kUserTokenKey"));
}

TEST_F(UserDefaultsTest, AValueOfAnotherKindReadsAsAbsent)
{
    auto& defaults = UserDefaults::standard();
    defaults.set(1, "number");
    defaults.set("YES", "text");
    defaults.set(PlistValue::Array{"a", 1}, "mixed");

    EXPECT_FALSE(defaults.stringForKey("number"));
    EXPECT_FALSE(defaults.boolForKey("number"));
    EXPECT_FALSE(defaults.boolForKey("text"));
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("text"), 0);
    EXPECT_FALSE(defaults.stringArrayForKey("mixed"));
    EXPECT_FALSE(defaults.stringArrayForKey("text"));
    EXPECT_TRUE(defaults.arrayForKey("mixed"));
}

TEST_F(UserDefaultsTest, ADamagedFileReadsAsEmptyWithOneLogLineAndIsReplacedWhole)
{
    UserDefaults::standard().set("kept", "a");
    auto good = readWholeFile(home() / "defaults").data;

    for (const std::string& damaged : {std::string("garbage"), stringFromData(good).substr(0, good.size() - 2)}) {
        writeRaw(damaged);
        SystemLogCapture log;
        auto& defaults = restarted();
        EXPECT_FALSE(defaults.objectForKey("a"));
        EXPECT_EQ(log.lines().size(), 1u);

        defaults.set("fresh", "b");
        auto& again = restarted();
        EXPECT_EQ(again.stringForKey("b"), "fresh");
        EXPECT_FALSE(again.objectForKey("a"));
    }
}
} // namespace

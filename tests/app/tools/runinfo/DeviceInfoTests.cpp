// The device facts the app sends with every request.
#include "app/shell/AppDelegate.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tmlutil/UUIDManager.hpp"

#include <future>

namespace {

// Checks the map of facts that DeviceInfo hands out: its keys and their order, the sources of its
// values, and which values can still change once the shared object exists. Each test sets up its
// sources first (the bundle, the device profile or the app delegate) and reads a fact only
// afterwards, because the first read creates the shared object.
class DeviceInfoTest : public PlatformTest {
protected:
    // Asks for the facts anew on each call, so a value changed in between shows up. "<absent>"
    // keeps a missing key apart from one that is present but empty.
    static std::string fact(const std::string& key)
    {
        Parameters info = DeviceInfo::sharedInfo().info();
        const auto* value = info.find(key);
        return value ? parameterText(*value) : "<absent>";
    }
};

TEST_F(DeviceInfoTest, HoldsTheEighteenFacts)
{
    bundle()->setInfoValue("CFBundleShortVersionString", PlistValue("1.2.3"));
    auto profile = DeviceProfile::current();
    profile.systemVersion = "17.4";
    profile.machine = "iPhone14,2";
    profile.regionCode = "HK";
    DeviceProfile::set(profile);

    auto info = DeviceInfo::sharedInfo().info();
    std::vector<std::string> keys;
    for (auto& [key, value] : info) {
        keys.push_back(key);
    }
    // Compared element by element, so a fact that is added, dropped or moved fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"appType", "apiVersion", "appVersion", "os", "osVersion", "deviceId",
                                              "aliasId", "origin", "appChannel", "channel", "manufacturer", "model",
                                              "zoneOffset", "locale", "sysRegion", "idfa", "idfv", "appsflyerId"}));
    EXPECT_EQ(fact("appVersion"), "1.2.3");
    EXPECT_EQ(fact("osVersion"), "17.4");
    EXPECT_EQ(fact("model"), "iPhone14,2");
    EXPECT_EQ(fact("sysRegion"), "HK");
    EXPECT_EQ(fact("deviceId"), UUIDManager::UUID());
    EXPECT_EQ(fact("aliasId"), fact("deviceId"));
    EXPECT_EQ(fact("locale"), "en"); // the language manager stores English at its first use
    EXPECT_EQ(fact("idfa"), ""); // no app delegate
}

TEST_F(DeviceInfoTest, ZoneOffsetIsWrittenInHoursWithAFraction)
{
    for (auto [hours, text] : {std::pair{8.0, "8.0"}, {-3.5, "-3.5"}, {5.75, "5.75"}, {0.0, "0.0"}, {5.5, "5.5"}}) {
        EXPECT_EQ(zoneOffsetText(hours), text);
    }
    struct Case {
        const char* zone;
        const char* text;
    };
    // The virtual clock stands in January: no daylight saving in any of these.
    for (auto c : {Case{"UTC", "0.0"}, Case{"Asia/Shanghai", "8.0"}, Case{"America/St_Johns", "-3.5"},
                   Case{"Asia/Kathmandu", "5.75"}, Case{"Asia/Kolkata", "5.5"}}) {
        // Each zone starts from a reset process, with its profile in place before fact() asks for
        // the shared object.
        resetProcessState();
        auto profile = DeviceProfile::current();
        profile.timeZoneIdentifier = c.zone;
        DeviceProfile::set(profile);
        EXPECT_EQ(fact("zoneOffset"), c.text) << c.zone;
    }
}

TEST_F(DeviceInfoTest, TheAdvertisingIdentifierFollowsTheAppDelegateOnTheMainQueue)
{
    auto delegate = make<AppDelegate>();
    delegate->idfv = "V-1";
    // The delegate must be current before the first fact() call, which takes the idfv from it.
    AppDelegate::setCurrent(delegate);
    EXPECT_EQ(fact("idfv"), "V-1");

    // Once wait() returns, setIdfa() has finished on its thread, so an empty idfa in the next
    // check means the value is still queued.
    std::async(std::launch::async, [&] { delegate->setIdfa("A-2"); }).wait(); // from the tracking thread
    EXPECT_EQ(fact("idfa"), ""); // not before the main queue has run
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(fact("idfa"), "A-2");

    delegate->idfv = "V-2";
    EXPECT_EQ(fact("idfv"), "V-1"); // fixed at creation
}
} // namespace

/*
 * Checks what TmlDeviceInfo reports about a device, a bundle and a network that the tests set up
 * themselves, and how TmlProxy forwards calls. The usual path is to write the shared state first
 * (device profile, bundle values, interfaces) and then ask TmlDeviceInfo, which reads it at the
 * time of the call. Effects without a return value are read back from records: the system log for
 * the interfaces, the feedback record for the haptics. The proxy test needs none of this state and
 * runs without the fixture.
 */
#include "platform/foundation/CaptiveNetwork.hpp"
#include "platform/foundation/DeviceFeedback.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tmlutil/TmlDeviceInfo.hpp"
#include "tmlutil/TmlProxy.hpp"

namespace {

class TmlDeviceInfoTest : public PlatformTest {
protected:
    // Works on a copy of the current profile, so the fields not set here keep their values;
    // nothing takes effect until the copy is handed back with set().
    void useDevice(UIUserInterfaceIdiom idiom, double bottomInset)
    {
        DeviceProfile profile = DeviceProfile::current();
        profile.idiom = idiom;
        profile.safeAreaInsets.bottom = bottomInset;
        DeviceProfile::set(profile);
    }
};

TEST_F(TmlDeviceInfoTest, OffsetsDependOnThePhoneIdiomAndTheWindowsBottomInset)
{
    struct Case {
        UIUserInterfaceIdiom idiom;
        double bottom;
        // The offsets are a fixed pair and do not grow with the inset: on a phone, 21 and 34 both
        // give 24 and 34, so the adapters turn 20 into 44 and 54.
        double top, bottomOffset;
    };
    const Case cases[] = {
        {UIUserInterfaceIdiom::pad, 0, 0, 0},     {UIUserInterfaceIdiom::pad, 34, 0, 0},
        {UIUserInterfaceIdiom::phone, 0, 0, 0},   {UIUserInterfaceIdiom::phone, 21, 24, 34},
        {UIUserInterfaceIdiom::phone, 34, 24, 34},
    };
    for (const auto& c : cases) {
        useDevice(c.idiom, c.bottom);
        SCOPED_TRACE(c.bottom);
        EXPECT_EQ(TmlDeviceInfo::iPhoneXOffStatusBarPadding(), c.top);
        EXPECT_EQ(TmlDeviceInfo::iPhoneXOffBottomPadding(), c.bottomOffset);
        EXPECT_EQ(TmlDeviceInfo::safeAreaTopAdapter(20), 20 + c.top);
        EXPECT_EQ(TmlDeviceInfo::safeAreaBottomAdapter(20), 20 + c.bottomOffset);
    }

    useDevice(UIUserInterfaceIdiom::phone, 34);
    // The profile still describes a phone with an inset of 34, so it is the lack of a window alone
    // that makes the adapter answer 20 instead of 54.
    setDelegateWindowSafeAreaProvider([] { return std::nullopt; }); // no delegate window
    EXPECT_FALSE(TmlDeviceInfo::hasSafeArea());
    EXPECT_EQ(TmlDeviceInfo::safeAreaBottomAdapter(20), 20);
}

TEST_F(TmlDeviceInfoTest, FirstLaunchIsTrueOnlyOnceEverPerInstallation)
{
    bundle()->setInfoValue("CFBundleIdentifier", PlistValue("com.example.vorlix"));
    EXPECT_TRUE(TmlDeviceInfo::isFirstLaunch());
    EXPECT_FALSE(TmlDeviceInfo::isFirstLaunch());
    // The marker has to outlive the run, so it cannot be a flag in memory.
    restart();
    EXPECT_FALSE(TmlDeviceInfo::isFirstLaunch());

    // The marker is the identifier stored under itself as key. Another value there does not count
    // as a launch, and the call that finds it writes the right one over it.
    UserDefaults::standard().set("something else", "com.example.vorlix");
    EXPECT_TRUE(TmlDeviceInfo::isFirstLaunch());
    EXPECT_EQ(UserDefaults::standard().stringForKey("com.example.vorlix"), "com.example.vorlix");

    // Without a bundle identifier the marker is kept under "".
    bundle()->setInfoValue("CFBundleIdentifier", std::nullopt);
    EXPECT_TRUE(TmlDeviceInfo::isFirstLaunch());
    EXPECT_FALSE(TmlDeviceInfo::isFirstLaunch());
    EXPECT_EQ(UserDefaults::standard().stringForKey(""), "");
}

TEST_F(TmlDeviceInfoTest, BundleTextsAndHardwareModel)
{
    bundle()->setInfoValue("CFBundleShortVersionString", PlistValue("1.4.2"));
    bundle()->setInfoValue("CFBundleVersion", PlistValue(12)); // not a text
    EXPECT_EQ(TmlDeviceInfo::appVersion(), "1.4.2");
    EXPECT_FALSE(TmlDeviceInfo::appBuildVersion());
    EXPECT_FALSE(TmlDeviceInfo::appBundleName());

    // The machine name passes through unchanged, but one with bytes outside ASCII gives an empty
    // text, not a shortened one.
    for (auto [machine, model] : {std::pair{"iPhone14,2", "iPhone14,2"}, {"", ""}, {"caf\xc3\xa9", ""}}) {
        DeviceProfile profile = DeviceProfile::current();
        profile.machine = machine;
        DeviceProfile::set(profile);
        EXPECT_EQ(TmlDeviceInfo::phoneModel(), model);
    }
}

TEST_F(TmlDeviceInfoTest, WifiNameComesFromTheLastInterfaceThatReportsOne)
{
    EXPECT_FALSE(TmlDeviceInfo::GetCurrentWifiHotSpotName());

    captive_network::setInterfaces({
        {"en0", PlistValue::Dictionary{{"SSID", "Home"}}},
        {"en1", std::nullopt},
        {"en2", PlistValue::Dictionary{{"SSID", "Office"}, {"BSSID", "00:11"}}},
    });
    SystemLogCapture log;
    EXPECT_EQ(TmlDeviceInfo::GetCurrentWifiHotSpotName(), "Office");
    // One line per interface, in their order, also for the one without information. The assertion
    // stops the test here because the next lines index the list.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], "info:{SSID = \"Home\"}");
    EXPECT_EQ(log.lines()[1], "info:(null)");
}

TEST_F(TmlDeviceInfoTest, HapticsFollowTheDevicesFeedbackSupport)
{
    TmlDeviceInfo::trigger3ShortUIFeedBackGenerator();
    TmlDeviceInfo::triggerUIImpactFeedbackGenerator();
    EXPECT_EQ(device_feedback::recorded(), (std::vector<std::string>{"sound 1521", "impact heavy", "prepare"}));

    // The record grows from call to call, so the earlier entries must go before an empty record
    // can show that support level 1 gives no feedback.
    device_feedback::clearRecord();
    DeviceProfile profile = DeviceProfile::current();
    profile.feedbackSupportLevel = 1;
    DeviceProfile::set(profile);
    TmlDeviceInfo::triggerUIImpactFeedbackGenerator();
    EXPECT_TRUE(device_feedback::recorded().empty());
}

class Ticker : public NSObject {
public:
    std::string tick(const std::string& who, int times) { return who + ":" + std::to_string(count += times); }
    int count = 0;
};

TEST(TmlProxyTest, ForwardsToALiveTargetAndDropsCallsOnceItIsGone)
{
    auto ticker = make<Ticker>();
    auto proxy = make<TmlProxy>(ticker);
    EXPECT_EQ(proxy->forward(&Ticker::tick, "timer", 2), "timer:2");
    EXPECT_EQ(proxy->target(), ticker);

    // This was the only owner: the proxy does not keep its target alive, and a forwarded call then
    // yields no value.
    ticker.reset();
    EXPECT_EQ(proxy->target(), nullptr);
    EXPECT_EQ(proxy->forward(&Ticker::tick, "timer", 1), std::nullopt);
}
} // namespace

/*
 * Gathers the device and app facts into an ordered set of parameters and keeps its JSON text
 * beside it. The constructor fills both, and setInfo() changes one entry and rebuilds the text, so
 * the two agree after either. A notification about the advertising identifier reaches the record
 * through the same setInfo(), by way of the main queue.
 */
#include "app/tools/runinfo/DeviceInfo.hpp"

#include "app/extensions/BundleVersion.hpp"
#include "app/resources/Localized.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/TimeZone.hpp"
#include "platform/rx/NotificationStream.hpp"
#include "tmlutil/TmlDeviceInfo.hpp"
#include "tmlutil/UUIDManager.hpp"

#include <charconv>

namespace {

ProcessGlobal<DeviceInfo>& deviceInfoGlobal()
{
    static ProcessGlobal<DeviceInfo> global([] { return std::make_shared<DeviceInfo>(); });
    return global;
}

} // namespace

std::string zoneOffsetText(double hours)
{
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, hours);
    std::string written(text, error == std::errc() ? end : text);
    // Whole numbers come out without a point, so 8 is first "8" and then "8.0"; 5.75 has its point
    // already, and an exponent form is left as written.
    if (written.find_first_of(".e") == std::string::npos) {
        written += ".0";
    }
    return written;
}

DeviceInfo& DeviceInfo::sharedInfo()
{
    return deviceInfoGlobal().get();
}

DeviceInfo::DeviceInfo()
{
    rx::notification(toNotificationName(NotificationKeys::idfa))
        .subscribe([](const Notification&) {
            // Posted from the tracking callback, off the main thread: the entry changes on main.
            DispatchQueue::main().async([] {
                // The identifier is read when this block runs on main, not when the notification
                // was posted; without a delegate the entry becomes empty.
                auto delegate = AppDelegate::current();
                DeviceInfo::sharedInfo().setInfo("idfa", delegate ? delegate->idfa() : "");
            });
        })
        .disposed(disposeBag_);

    auto profile = DeviceProfile::current();
    auto delegate = AppDelegate::current();
    // Dividing by 3600.0 keeps part hours: 20700 seconds gives 5.75, where a whole-number division
    // would give 5.
    double offsetHours = TimeZone::current().secondsFromGMT() / 3600.0;
    info_ = Parameters{
        {"appType", "MAIN"},
        {"apiVersion", "1"},
        {"appVersion", releaseVersionNumber(*Bundle::main()).value_or("")},
        {"os", "IOS"},
        {"osVersion", profile.systemVersion},
        {"deviceId", UUIDManager::UUID()},
        {"aliasId", UUIDManager::UUID()},
        {"origin", "IOS"},
        {"appChannel", "appstore"},
        {"channel", "appstore"},
        {"manufacturer", "Apple"},
        {"model", TmlDeviceInfo::phoneModel()},
        {"zoneOffset", zoneOffsetText(offsetHours)},
        {"locale", Localized::manager().currentLanguage()},
        {"sysRegion", profile.regionCode},
        {"idfa", delegate ? delegate->idfa() : ""},
        {"idfv", delegate ? delegate->idfv : ""},
        {"appsflyerId", delegate ? delegate->appsFlyerUID : ""},
    };
    infoJSON_ = toJSON(info_);
}

void DeviceInfo::setInfo(const std::string& key, const std::string& value)
{
    info_.set(key, value);
    // infoJSON() returns this stored text, so changing info_ without this step would leave it out
    // of date.
    infoJSON_ = toJSON(info_);
}

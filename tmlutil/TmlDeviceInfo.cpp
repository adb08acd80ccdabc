/*
 * Answers questions about the device and the app's bundle, and triggers two haptic signals. The
 * layout helpers all rest on hasSafeArea(): where it holds, a fixed offset is added to the
 * caller's value, otherwise 0. Bundle texts go through one lookup that gives nothing for an entry
 * that is missing or not text. The only thing written is the first-launch marker, in the standard
 * user defaults.
 */
#include "tmlutil/TmlDeviceInfo.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/CaptiveNetwork.hpp"
#include "platform/foundation/DeviceFeedback.hpp"
#include "platform/foundation/DeviceProfile.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/foundation/UserDefaults.hpp"

#include <algorithm>

namespace {

// Fixed amounts, not the measured insets: a phone whose bottom inset is 20 still gets 34.
constexpr double kStatusBarOffset = 24.0;
constexpr double kBottomOffset = 34.0;
constexpr SystemSoundID kShortVibration = 1521;

bool isPhone()
{
    return DeviceProfile::current().idiom == UIUserInterfaceIdiom::phone;
}

std::optional<std::string> infoText(const std::string& key)
{
    auto value = Bundle::main()->objectForInfoDictionaryKey(key);
    if (value && value->asString()) {
        return *value->asString();
    }
    return std::nullopt;
}

} // namespace

bool TmlDeviceInfo::hasSafeArea()
{
    // Other idioms are ruled out first, so a bottom inset on them never counts.
    if (!isPhone()) {
        return false;
    }
    auto insets = delegateWindowSafeAreaInsets(); // no window: insets of 0
    return insets && insets->bottom > 0;
}

double TmlDeviceInfo::iPhoneXOffStatusBarPadding()
{
    return isPhone() && hasSafeArea() ? kStatusBarOffset : 0;
}

double TmlDeviceInfo::iPhoneXOffBottomPadding()
{
    return isPhone() && hasSafeArea() ? kBottomOffset : 0;
}

// On a phone with a safe area 44 becomes 68; elsewhere it stays 44.
double TmlDeviceInfo::safeAreaTopAdapter(double value)
{
    return value + iPhoneXOffStatusBarPadding();
}

double TmlDeviceInfo::safeAreaBottomAdapter(double value)
{
    return value + iPhoneXOffBottomPadding();
}

std::string TmlDeviceInfo::phoneModel()
{
    std::string machine = DeviceProfile::current().machine;
    // Without a NUL, find() gives npos and the whole text is kept.
    machine = machine.substr(0, machine.find('\0'));
    bool ascii = std::all_of(machine.begin(), machine.end(), [](char c) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative and pass as
        // ASCII.
        return static_cast<unsigned char>(c) < 0x80;
    });
    return ascii ? machine : "";
}

std::optional<std::string> TmlDeviceInfo::appBundleName() { return infoText("CFBundleDisplayName"); }
std::optional<std::string> TmlDeviceInfo::appBundleID() { return infoText("CFBundleIdentifier"); }
std::optional<std::string> TmlDeviceInfo::appVersion() { return infoText("CFBundleShortVersionString"); }
std::optional<std::string> TmlDeviceInfo::appBuildVersion() { return infoText("CFBundleVersion"); }

// Asking writes the marker, so a second caller in the same run already gets false; keep the answer
// if it is needed twice.
bool TmlDeviceInfo::isFirstLaunch()
{
    // Without a bundle identifier the marker lives under "" rather than under no key at all.
    std::string identifier = appBundleID().value_or("");
    auto& defaults = UserDefaults::standard();
    // The identifier is both key and value, so a different text under that key still counts as a
    // first launch and is overwritten.
    if (defaults.stringForKey(identifier) == identifier) {
        return false;
    }
    defaults.set(identifier, identifier);
    return true;
}

std::optional<std::string> TmlDeviceInfo::GetCurrentWifiHotSpotName()
{
    std::optional<std::string> name;
    for (const auto& interface : CNCopySupportedInterfaces()) {
        auto facts = CNCopyCurrentNetworkInfo(interface);
        NSLog("info:%@", facts ? PlistValue(*facts).description() : "(null)");
        // An interface without facts leaves an earlier name in place: "Home" from the first and
        // nothing from the second gives "Home".
        if (!facts) {
            continue;
        }
        if (auto ssid = facts->find("SSID"); ssid != facts->end() && ssid->second.asString()) {
            name = *ssid->second.asString(); // later interfaces win
        }
    }
    return name;
}

void TmlDeviceInfo::trigger3ShortUIFeedBackGenerator()
{
    AudioServicesPlaySystemSound(kShortVibration);
}

void TmlDeviceInfo::triggerUIImpactFeedbackGenerator()
{
    if (DeviceProfile::current().feedbackSupportLevel < 2) {
        return;
    }
    UIImpactFeedbackGenerator generator(UIImpactFeedbackStyle::heavy);
    generator.impactOccurred();
    generator.prepare();
}

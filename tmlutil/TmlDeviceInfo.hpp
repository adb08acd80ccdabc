#pragma once
// Device and bundle facts: the safe-area offsets, the hardware model, the bundle's texts, the
// Wi-Fi name, a first-launch marker, and two haptic triggers. Class operations only.
#include <optional>
#include <string>

class TmlDeviceInfo {
public:
    // A phone whose delegate window has a bottom safe-area inset above 0.
    static bool hasSafeArea();
    static double iPhoneXOffStatusBarPadding(); // 24 on a phone with a safe area, else 0
    static double iPhoneXOffBottomPadding();    // 34 on a phone with a safe area, else 0
    static double safeAreaTopAdapter(double value);
    static double safeAreaBottomAdapter(double value);

    // The hardware model (the system identification's machine field); "" when empty or not ASCII.
    static std::string phoneModel();

    static std::optional<std::string> appBundleName();   // "CFBundleDisplayName"
    static std::optional<std::string> appBundleID();     // "CFBundleIdentifier"
    static std::optional<std::string> appVersion();      // "CFBundleShortVersionString"
    static std::optional<std::string> appBuildVersion(); // "CFBundleVersion"

    // True on the first call ever on this installation, false on every later call.
    static bool isFirstLaunch();

    // The name of the Wi-Fi network: the last interface that reports one wins.
    static std::optional<std::string> GetCurrentWifiHotSpotName();

    static void trigger3ShortUIFeedBackGenerator(); // system sound 1521
    static void triggerUIImpactFeedbackGenerator(); // one heavy impact where supported

    TmlDeviceInfo() = delete;
};

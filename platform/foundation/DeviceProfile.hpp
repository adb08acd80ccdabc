#pragma once
// The facts of the device the app runs on: idiom, screen, safe area, system, locale. One record
// for the whole process. The default describes a 375 x 812 point phone at scale 3 with a status
// bar of 44 and a bottom safe-area inset of 34; tests pick another profile with set() before
// anything computed once from it is first used (see resetProcessState()).
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class UIUserInterfaceIdiom { phone, pad };

struct SafeAreaInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const SafeAreaInsets&) const = default;
};

struct DeviceProfile {
    UIUserInterfaceIdiom idiom = UIUserInterfaceIdiom::phone;
    double screenWidth = 375;
    double screenHeight = 812;
    double scale = 3;
    double statusBarHeight = 44;
    SafeAreaInsets safeAreaInsets{44, 0, 34, 0}; // of a full-screen window
    std::string systemName = "iOS";
    std::string systemVersion = "17.0";
    std::string machine;                         // the system identification's machine field
    std::optional<std::string> identifierForVendor;
    std::string localeIdentifier = "en_US";
    std::string regionCode = "US";
    std::string timeZoneIdentifier;              // IANA name; this machine's zone by default
    std::optional<int> firstWeekday;             // the user's first day of the week (1 = Sunday); else the locale's
    std::vector<std::string> preferredLanguages{"en"};
    int feedbackSupportLevel = 2;                // the device's "_feedbackSupportLevel"
    bool darkMode = false;

    // Presets. `machine` is this machine's own (uname) unless a test sets one.
    static DeviceProfile notchedPhone(); // 375 x 812 @3, status 44, bottom 34 (the default)
    static DeviceProfile flatPhone();    // 375 x 667 @2, status 20, bottom 0
    static DeviceProfile largePhone();   // 414 x 896 @2, status 44, bottom 34
    static DeviceProfile smallPhone();   // 320 x 568 @2, status 20, bottom 0
    static DeviceProfile pad();          // 768 x 1024 @2, status 20, bottom 0

    // The profile in force.
    static DeviceProfile current(); // a copy: set() may replace it
    static void set(DeviceProfile profile);
};

// The safe-area insets of the application delegate's window, or nothing when there is no such
// window. Until the UI layer installs its own answer, a window covering the screen is assumed.
std::optional<SafeAreaInsets> delegateWindowSafeAreaInsets();
void setDelegateWindowSafeAreaProvider(std::function<std::optional<SafeAreaInsets>()> provider);

/*
 * Keeps one process-wide device profile and an optional provider of window insets, both behind one
 * mutex. The profile is filled with the notched phone preset when first asked for, unless one was
 * set before. Inset queries go to the provider if there is one, else to the current profile. A
 * process-state reset drops both, so the next query starts from the defaults again.
 */
#include "platform/foundation/DeviceProfile.hpp"

#include "platform/foundation/ProcessState.hpp"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sys/utsname.h>

namespace {

std::string unameMachine()
{
    struct utsname name {};
    if (::uname(&name) != 0) {
        return "";
    }
    return name.machine;
}

// This machine's time zone: $TZ, else /etc/timezone, else UTC.
std::string systemTimeZone()
{
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // A leading colon is dropped, so ":Europe/Paris" gives "Europe/Paris".
        return *tz == ':' ? tz + 1 : tz;
    }
    std::ifstream file("/etc/timezone");
    std::string name;
    // Only the first line counts; a file that is absent or starts with an empty line leads to UTC.
    if (std::getline(file, name) && !name.empty()) {
        return name;
    }
    return "UTC";
}

struct ProfileState {
    std::mutex mutex;
    std::optional<DeviceProfile> profile;
    std::function<std::optional<SafeAreaInsets>()> windowProvider;
};

ProfileState& profileState()
{
    static ProfileState* instance = [] {
        auto* s = new ProfileState; // lives for the whole process, also past static destruction
        onResetProcessState([s] {
            std::lock_guard lock(s->mutex);
            s->profile.reset();
            s->windowProvider = nullptr;
        });
        return s;
    }();
    return *instance;
}

DeviceProfile phone(double w, double h, double scale, double status, double bottom)
{
    DeviceProfile p;
    p.screenWidth = w;
    p.screenHeight = h;
    p.scale = scale;
    p.statusBarHeight = status;
    // The status bar height doubles as the top inset: 44 and 34 give {44, 0, 34, 0}.
    p.safeAreaInsets = {status, 0, bottom, 0};
    p.machine = unameMachine();
    p.timeZoneIdentifier = systemTimeZone();
    return p;
}

} // namespace

DeviceProfile DeviceProfile::notchedPhone() { return phone(375, 812, 3, 44, 34); }
DeviceProfile DeviceProfile::flatPhone() { return phone(375, 667, 2, 20, 0); }
DeviceProfile DeviceProfile::largePhone() { return phone(414, 896, 2, 44, 34); }
DeviceProfile DeviceProfile::smallPhone() { return phone(320, 568, 2, 20, 0); }

DeviceProfile DeviceProfile::pad()
{
    DeviceProfile p = phone(768, 1024, 2, 20, 0);
    p.idiom = UIUserInterfaceIdiom::pad;
    return p;
}

DeviceProfile DeviceProfile::current()
{
    auto& s = profileState();
    std::lock_guard lock(s.mutex);
    if (!s.profile) {
        // Machine and time zone are read here once, so a later change of TZ shows only after a
        // reset.
        s.profile = notchedPhone();
    }
    return *s.profile;
}

void DeviceProfile::set(DeviceProfile profile)
{
    auto& s = profileState();
    std::lock_guard lock(s.mutex);
    s.profile = std::move(profile);
}

std::optional<SafeAreaInsets> delegateWindowSafeAreaInsets()
{
    std::function<std::optional<SafeAreaInsets>()> provider;
    {
        auto& s = profileState();
        std::lock_guard lock(s.mutex);
        // Copied out so that the call below runs without the lock. A provider that asks for
        // DeviceProfile::current() would otherwise lock the same non-recursive mutex twice.
        provider = s.windowProvider;
    }
    if (provider) {
        return provider();
    }
    return DeviceProfile::current().safeAreaInsets;
}

void setDelegateWindowSafeAreaProvider(std::function<std::optional<SafeAreaInsets>()> provider)
{
    auto& s = profileState();
    std::lock_guard lock(s.mutex);
    // An empty function brings back the fallback to the profile's insets.
    s.windowProvider = std::move(provider);
}

#pragma once
// The words of the system's own screens (the share sheet, the mail composer), in the device's
// language as a phone shows them: Chinese when the first preferred language is Chinese ("zh…"),
// else English. The app's own language does not change them.
#include "platform/foundation/DeviceProfile.hpp"

#include <string>

inline std::string systemText(const char* english, const char* chinese)
{
    const auto& languages = DeviceProfile::current().preferredLanguages;
    return !languages.empty() && languages.front().rfind("zh", 0) == 0 ? chinese : english;
}

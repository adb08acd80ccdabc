#pragma once
// Switches the app's language as the language screen does: the texts the app looks up and the
// locale its requests carry ("GeneralParam"), in which the peer answers.
#include "app/resources/Localized.hpp"
#include "app/tools/runinfo/DeviceInfo.hpp"

#include <string>

inline void useAppLanguage(const std::string& language)
{
    Localized::manager().setLanguage(language);
    DeviceInfo::sharedInfo().setInfo("locale", language);
}

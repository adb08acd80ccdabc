#include "app/resources/Localized.hpp"

#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/UserDefaults.hpp"

Localized& Localized::manager()
{
    static Localized instance;
    return instance;
}

std::string Localized::currentLanguage() const
{
    return UserDefaults::standard().stringForKey(defaultsKey(UserDefaultsKeys::appLanguage)).value_or("");
}

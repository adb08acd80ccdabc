#pragma once
// The keys under which the app keeps its few values in the standard user defaults. No key is
// spelt anywhere else.
#include "platform/foundation/RawEnum.hpp"

#include <string>
#include <string_view>

enum class UserDefaultsKeys { appLanguage, countries, token, email, security };

template <>
struct RawValues<UserDefaultsKeys> {
    using K = UserDefaultsKeys;
    static constexpr std::pair<K, std::string_view> table[] = {
        {K::appLanguage, "kAppLanguageKey"},
        {K::countries, "kCountrySelectHistoryKey"},
        {K::token, "kUserTokenKey"},
        {K::email, "kLoginEmailKey"},
        {K::security, "kCardSecurityKey"},
    };
};

inline std::string defaultsKey(UserDefaultsKeys k)
{
    return std::string(rawValue(k));
}

#pragma once
// The in-app language manager. (Only what the request headers read so far: the language step
// adds the switch itself.)
#include <string>

class Localized {
public:
    static Localized& manager();
    // The language code stored under "kAppLanguageKey" ("en", "zh-Hans"), or "" when none.
    std::string currentLanguage() const;

private:
    Localized() = default;
};

#pragma once
// The in-app language: English or Simplified Chinese, chosen inside the app whatever the
// device's language, kept under "kAppLanguageKey" in the standard user defaults.
//
// The stored code is the switch. Every text lookup of the resource accessors goes through
// Localized::localizedString, which reads the stored code at that moment and looks the key up
// in the main bundle's "<code>.lproj" folder, so a text read through an accessor made before a
// switch (RS) follows it, and views built after a switch show the new language.
//
//     Localized::manager().setLanguage("zh-Hans");   // as the language screen does
//     RS::btn_Confirm();                            // now from zh-Hans.lproj
#include <map>
#include <string>
#include <vector>

class Localized {
public:
    // The one manager, made at first use (the app delegate touches it at launch): it applies
    // the stored language, or stores English on a first start. Forgotten by
    // resetProcessState(), so a restart makes it anew from the stored code.
    static Localized& manager();

    // The languages the user can choose, in the order the language screen lists them: each
    // with "code" (what is applied and stored) and "name" (the row's label).
    const std::vector<std::map<std::string, std::string>> languages{
        {{"code", "zh-Hans"}, {"name", "简体中文"}},
        {{"code", "en"}, {"name", "English"}},
    };

    // The code stored under "kAppLanguageKey", read afresh at every call; "" when nothing (or
    // something that is not a text) is stored.
    std::string currentLanguage() const;
    // Applies and stores a code of `languages`; the stored code again does nothing. A code
    // outside `languages` is refused with one error line: nothing is stored, and the texts and
    // currentLanguage() stay as they were.
    void setLanguage(const std::string& code);
    // Start-up: keeps a stored code of `languages` as it is (nothing is written); nothing
    // stored, or a code outside `languages`, applies English (resetLanguage()).
    void initLanguage();
    // Applies English ("en"). The device's language is never consulted.
    void resetLanguage();
    // The "name" of the current language's entry of `languages`; "" when none matches.
    std::string currentLanguageName() const;

    // The text of `key` in `table` of the main bundle, in the app language: from the folder of
    // the stored code when the main bundle has one, else the main bundle's own lookup (the
    // device's preferred languages, then English). A key missing from the table gives `value`
    // (the accessors pass the English text), or the key when `value` is empty. Does not make
    // the manager.
    static std::string localizedString(const std::string& key, const std::string& value = "",
                                       const std::string& table = "Localizable");

private:
    Localized() = default;
    bool isKnown(const std::string& code) const;
};

/*
 * Keeps the app language as one code in the standard user defaults and looks texts up in the
 * folder of that code. No member caches the code, so the setters and the static lookup share state
 * only through the defaults. The first use of manager() runs initLanguage(), which leaves an
 * offered code alone and otherwise goes through resetLanguage() and setLanguage() to store "en".
 */
#include "app/resources/Localized.hpp"

#include "app/extensions/CommonLog.hpp"
#include "app/tools/Globals.hpp"
#include "app/tools/UserDefaultsKeys.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/ProcessState.hpp"

#include <algorithm>

namespace {

std::string storedLanguage()
{
    // A missing value becomes "", which initLanguage() and localizedString() both treat as no
    // language chosen.
    return StandardUserDefaults().stringForKey(defaultsKey(UserDefaultsKeys::appLanguage)).value_or("");
}

} // namespace

Localized& Localized::manager()
{
    static ProcessGlobal<Localized> manager([] {
        std::shared_ptr<Localized> created(new Localized());
        created->initLanguage();
        return created;
    });
    return manager.get();
}

std::string Localized::currentLanguage() const
{
    return storedLanguage();
}

bool Localized::isKnown(const std::string& code) const
{
    return std::any_of(languages.begin(), languages.end(), [&](const auto& entry) { return entry.at("code") == code; });
}

void Localized::setLanguage(const std::string& code)
{
    // Compared before isKnown(), so a stored code that is not offered, passed again, returns here
    // without an error line.
    if (code == currentLanguage()) {
        return;
    }
    if (!isKnown(code)) {
        Common::LOG(LogLevel::error, "setLanguage: refused a language the app does not offer", code);
        return;
    }
    // Storing the code is the switch: every lookup reads it (localizedString).
    StandardUserDefaults().set(code, defaultsKey(UserDefaultsKeys::appLanguage));
    StandardUserDefaults().synchronize();
}

void Localized::initLanguage()
{
    const std::string stored = currentLanguage();
    if (stored.empty()) {
        resetLanguage();
    } else if (!isKnown(stored)) {
        Common::LOG(LogLevel::error, "initLanguage: the stored language is not offered; English is applied", stored);
        resetLanguage();
    }
}

void Localized::resetLanguage()
{
    setLanguage("en");
}

std::string Localized::currentLanguageName() const
{
    const std::string code = currentLanguage();
    for (const auto& entry : languages) {
        if (entry.at("code") == code) {
            return entry.at("name");
        }
    }
    return "";
}

std::string Localized::localizedString(const std::string& key, const std::string& value, const std::string& table)
{
    auto main = Bundle::main();
    // Reads the defaults directly, not through manager(), so a lookup stores no language. Once the
    // folder of the code opens, its answer is final: a key missing there does not fall back to the
    // main bundle.
    if (const std::string code = storedLanguage(); !code.empty()) {
        if (auto folder = main->pathForResource(code, "lproj")) {
            if (auto language = Bundle::atPath(*folder)) {
                return language->localizedString(key, value, table);
            }
        }
    }
    return main->localizedString(key, value, table);
}

#pragma once
// A bundle: a folder of resources with an information dictionary ("Info.json" at its root) and
// language folders ("en.lproj", "zh-Hans.lproj"). The main bundle is the "Resources" folder
// next to the executable, or the folder named by $VORLIX_BUNDLE.
#include "platform/foundation/Object.hpp"
#include "platform/foundation/PlistValue.hpp"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

class Bundle : public NSObject {
public:
    explicit Bundle(std::filesystem::path root);

    static std::shared_ptr<Bundle> main();
    // Tests give the process another main bundle (reset by resetProcessState()).
    static void setMain(std::shared_ptr<Bundle> bundle);
    // A bundle over an existing folder, else nullptr (as the platform's failable Bundle(path:)).
    static std::shared_ptr<Bundle> atPath(const std::filesystem::path& path);

    const std::filesystem::path& bundlePath() const { return root_; }

    PlistValue::Dictionary infoDictionary() const;
    std::optional<PlistValue> objectForInfoDictionaryKey(const std::string& key) const;
    // Tests override one entry, or remove it with nullopt.
    void setInfoValue(const std::string& key, std::optional<PlistValue> value);

    // The file or folder "<name>.<type>": at the root first, then in the language folders of
    // the device's preferred languages, then "en.lproj" and "Base.lproj". Nothing when absent.
    std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& type) const;

    // The text of `key` in the strings table "<table>.strings" of this bundle's folder (a
    // language bundle is the folder "<code>.lproj"); when the key is missing: `value` if not
    // empty, else the key. A table file is parsed once and kept for the process by its path
    // (every bundle object shares the tables), and read again when its modification time or
    // size changes; resetProcessState() forgets the tables. A faulty file logs at its parse
    // only, and the entries read before the fault answer.
    std::string localizedString(const std::string& key, const std::string& value = "",
                                const std::string& table = "Localizable") const;

private:
    std::filesystem::path root_;
    mutable std::mutex mutex_;
    PlistValue::Dictionary info_;
};

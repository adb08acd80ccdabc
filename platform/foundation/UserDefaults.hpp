#pragma once
// User defaults: property-list values under text keys, kept in one file under the app's data
// folder. Every change is written through at once (whole file, atomic replace), so a crash
// right after a change can never bring the old value back; synchronize() has nothing left to do.
#include "platform/foundation/PlistValue.hpp"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class UserDefaults {
public:
    // The standard defaults: appDataFolder()/"defaults", opened at first use.
    static UserDefaults& standard();

    explicit UserDefaults(std::filesystem::path file);

    std::optional<PlistValue> objectForKey(const std::string& key) const;
    // Typed readers. A value of another kind reads as absent (nullopt, false, 0).
    std::optional<std::string> stringForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::int64_t integerForKey(const std::string& key) const; // integers and reals (truncated)
    double doubleForKey(const std::string& key) const;        // integers and reals
    std::optional<PlistValue::Array> arrayForKey(const std::string& key) const;
    std::optional<PlistValue::Dictionary> dictionaryForKey(const std::string& key) const;
    // An array whose elements are all texts; anything else reads as absent.
    std::optional<std::vector<std::string>> stringArrayForKey(const std::string& key) const;

    // Stores the value (a null value removes the key) and writes the file.
    void set(const PlistValue& value, const std::string& key);
    void removeObject(const std::string& key);
    // Changes are already on disk; kept for callers written against the platform.
    bool synchronize() { return true; }

    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    void writeThrough(); // with mutex_ held

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    PlistValue::Dictionary values_;
};

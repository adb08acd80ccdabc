#pragma once
// A store of single values, one generic-password keychain item per key. The item's service and
// account are both the key; it is readable after the first unlock. Values are archived with the
// keyed archiver. Statuses are never reported to the caller.
#include "platform/foundation/PlistValue.hpp"

#include <optional>
#include <string>

class KeyChainManager {
public:
    // The four attributes that identify the key's item.
    static PlistValue::Dictionary getKeychainQuery(const std::string& service);
    // Replaces the key's item with the archived value, in one atomic change of the keychain.
    static void save(const std::string& service, const PlistValue& data);
    // The stored value, or nothing when there is no item or its data is not an archive.
    static std::optional<PlistValue> load(const std::string& service);
    // Removes the key's item.
    static void delete_(const std::string& service);

    KeyChainManager() = delete;
};

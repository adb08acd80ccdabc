#include "tmlutil/UUIDManager.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/security/Digest.hpp"
#include "tmlutil/KeyChainManager.hpp"

#include <algorithm>

std::string UUIDManager::UUID()
{
    std::string value; // empty: no identifier
    if (auto stored = KeyChainManager::load(uuidKey()); stored && stored->asString()) {
        value = *stored->asString(); // a value of any other kind counts as no identifier
    }
    if (value.find('-') != std::string::npos) {
        deleteUUID();
        value.clear();
    }
    if (value.empty()) {
        std::string fresh = ::UUID().uuidString();
        std::replace(fresh.begin(), fresh.end(), '-', '_');
        saveUUID(fresh); // the new identifier is returned even if the keychain refused it
        value = fresh;
    }
    return value;
}

std::string UUIDManager::uuidKey()
{
    std::string bundleID;
    if (auto id = Bundle::main()->objectForInfoDictionaryKey("CFBundleIdentifier"); id && id->asString()) {
        bundleID = *id->asString();
    }
    return tml_md5String(bundleID + ".uuid");
}

void UUIDManager::saveUUID(const std::optional<std::string>& uuid)
{
    if (!uuid || uuid->empty()) {
        return;
    }
    KeyChainManager::save(uuidKey(), *uuid);
}

void UUIDManager::deleteUUID()
{
    KeyChainManager::delete_(uuidKey());
}

std::string UUIDManager::tml_md5String(std::string_view text)
{
    return hexString(CC_MD5(text.substr(0, text.find('\0'))));
}

#include "tmlutil/UUIDManager.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/ProcessState.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/security/Digest.hpp"
#include "tmlutil/KeyChainManager.hpp"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

// What this run knows beyond the keychain: the identifier it made but could not store. Reads
// are serialised, so that two first reads at once cannot make two identifiers.
struct RunIdentifier {
    std::recursive_mutex mutex;
    std::string unstored; // empty: every identifier of this run was stored
};

RunIdentifier& runIdentifier()
{
    static ProcessGlobal<RunIdentifier> instance([] { return std::make_shared<RunIdentifier>(); });
    return instance.get();
}

// The stored identifier, or "" when there is none or it is unusable (a value of any other
// kind, or one with a "-", which is removed).
std::string storedIdentifier()
{
    std::string value;
    if (auto stored = KeyChainManager::load(UUIDManager::uuidKey()); stored && stored->asString()) {
        value = *stored->asString();
    }
    if (value.find('-') != std::string::npos) {
        KeyChainManager::delete_(UUIDManager::uuidKey());
        value.clear();
    }
    return value;
}

} // namespace

std::string UUIDManager::UUID()
{
    auto& run = runIdentifier();
    std::lock_guard lock(run.mutex);
    if (std::string value = storedIdentifier(); !value.empty()) {
        return value;
    }
    if (!run.unstored.empty()) {
        return run.unstored;
    }
    std::string fresh = ::UUID().uuidString();
    std::replace(fresh.begin(), fresh.end(), '-', '_');
    saveUUID(fresh);
    if (storedIdentifier() != fresh) {
        run.unstored = fresh; // the keychain has said why in the system log
    }
    return fresh;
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
    auto& run = runIdentifier();
    std::lock_guard lock(run.mutex);
    KeyChainManager::delete_(uuidKey());
    run.unstored.clear();
}

std::string UUIDManager::tml_md5String(std::string_view text)
{
    return hexString(CC_MD5(text.substr(0, text.find('\0'))));
}

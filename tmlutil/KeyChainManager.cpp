#include "tmlutil/KeyChainManager.hpp"

#include "platform/foundation/KeyedArchive.hpp"
#include "platform/foundation/NSException.hpp"
#include "platform/foundation/SystemLog.hpp"
#include "platform/security/Keychain.hpp"

PlistValue::Dictionary KeyChainManager::getKeychainQuery(const std::string& service)
{
    return {
        {kSecClass, kSecClassGenericPassword},
        {kSecAttrService, service},
        {kSecAttrAccount, service},
        {kSecAttrAccessible, kSecAttrAccessibleAfterFirstUnlock},
    };
}

void KeyChainManager::save(const std::string& service, const PlistValue& data)
{
    // Deleting and then adding would leave a moment without the item: a crash there would lose
    // the install identifier. An update replaces the data in one write; only a key without an
    // item yet takes the add.
    PlistValue::Dictionary query = getKeychainQuery(service);
    Data archive = NSKeyedArchiver::archivedData(data);
    if (SecItemUpdate(query, {{kSecValueData, archive}}) == errSecItemNotFound) {
        query.insert_or_assign(kSecValueData, std::move(archive));
        SecItemAdd(query);
    }
}

std::optional<PlistValue> KeyChainManager::load(const std::string& service)
{
    PlistValue::Dictionary query = getKeychainQuery(service);
    query.insert_or_assign(kSecReturnData, true);
    query.insert_or_assign(kSecMatchLimit, kSecMatchLimitOne);
    std::optional<Data> data;
    if (SecItemCopyMatching(query, &data) != errSecSuccess || !data) {
        return std::nullopt;
    }
    try {
        return NSKeyedUnarchiver::unarchiveObject(*data);
    } catch (const NSException& e) {
        NSLog("Unarchive of %@ failed: %@", service, e.reason());
        return std::nullopt;
    }
}

void KeyChainManager::delete_(const std::string& service)
{
    SecItemDelete(getKeychainQuery(service));
}

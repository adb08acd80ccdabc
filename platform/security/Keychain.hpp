#pragma once
// The keychain stand-in: generic-password items kept in one file under the app's data folder,
// reached through the platform's SecItem* calls. An item is identified by four attributes
// (class, service, account, accessibility), all of which take part in matching, and holds data.
//
// The file is `appDataFolder() / "keychain"`, mode 0600, read at first use and rewritten whole
// and atomically after every change. A damaged or unreadable file reads as an empty keychain
// (with one system-log line) and is replaced by the next write; a failed write leaves the
// keychain as it was and the call returns errSecIO.
#include "platform/foundation/Data.hpp"
#include "platform/foundation/PlistValue.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using OSStatus = std::int32_t;
inline constexpr OSStatus errSecSuccess = 0;
inline constexpr OSStatus errSecIO = -36;
inline constexpr OSStatus errSecParam = -50;
inline constexpr OSStatus errSecDuplicateItem = -25299;
inline constexpr OSStatus errSecItemNotFound = -25300;
inline constexpr OSStatus errSecInteractionNotAllowed = -25308;

// Keys and values of query and attribute dictionaries.
inline constexpr const char* kSecClass = "class";
inline constexpr const char* kSecClassGenericPassword = "genp";
inline constexpr const char* kSecAttrService = "service";
inline constexpr const char* kSecAttrAccount = "account";
inline constexpr const char* kSecAttrAccessible = "accessible";
inline constexpr const char* kSecAttrAccessibleAfterFirstUnlock = "afterFirstUnlock";
inline constexpr const char* kSecValueData = "valueData";
inline constexpr const char* kSecReturnData = "returnData";
inline constexpr const char* kSecMatchLimit = "matchLimit";
inline constexpr const char* kSecMatchLimitOne = "one";

// Adds an item: kSecClass (generic password) is required; service, account and accessibility
// are optional strings; the data is kSecValueData. errSecDuplicateItem when an item with the
// same four attributes exists.
OSStatus SecItemAdd(const PlistValue::Dictionary& attributes);

// Finds the items matching `query` (kSecClass required; each of service, account and
// accessibility present in the query must equal the item's, absent ones match anything). With
// kSecReturnData true, `*result` gets the data of the first match (in the order items were
// added); otherwise it is set to nullopt. kSecMatchLimit, when given, must be kSecMatchLimitOne.
OSStatus SecItemCopyMatching(const PlistValue::Dictionary& query, std::optional<Data>* result);

// Deletes every item matching `query`; errSecItemNotFound when none does.
OSStatus SecItemDelete(const PlistValue::Dictionary& query);

// Changes every item matching `query` in one file write: kSecValueData replaces the data;
// service, account and accessibility replace those attributes (errSecDuplicateItem if that
// would make two items alike). Any other key in `attributesToUpdate` is errSecParam.
OSStatus SecItemUpdate(const PlistValue::Dictionary& query, const PlistValue::Dictionary& attributesToUpdate);

struct KeychainItem {
    PlistValue::Dictionary attributes; // kSecClass, and whichever of service/account/accessible were given
    Data data;

    bool operator==(const KeychainItem&) const = default;
};

// The process-wide store behind the SecItem* calls, held in a ProcessGlobal: after
// resetProcessState() the next call reads the file of the current data folder anew, and the
// test hooks below are forgotten. Thread-safe; every call is synchronous.
class Keychain {
public:
    enum class Operation { add, copyMatching, update, remove };

    Keychain() = default;
    Keychain(const Keychain&) = delete;
    Keychain& operator=(const Keychain&) = delete;

    static Keychain& shared();

    OSStatus add(const PlistValue::Dictionary& attributes);
    OSStatus copyMatching(const PlistValue::Dictionary& query, std::optional<Data>* result);
    OSStatus remove(const PlistValue::Dictionary& query);
    OSStatus update(const PlistValue::Dictionary& query, const PlistValue::Dictionary& attributesToUpdate);

    // Test hooks, acting on the shared store.
    // The next call of `operation` returns `status` and does nothing else.
    static void injectStatusForTesting(Operation operation, OSStatus status);
    // While on, add, update and delete fail with errSecIO as a refused file write would, and
    // change nothing.
    static void setRefusesWritesForTesting(bool refuses);
    // Every item, in the order they were added.
    static std::vector<KeychainItem> allItemsForTesting();
    // Forgets every item and removes the file.
    static void wipeForTesting();

private:
    // Reads the file of the current data folder at first use (`readFile` false: only fixes the path).
    void loadIfNeeded(bool readFile = true);
    std::optional<OSStatus> takeInjected(Operation operation);
    // Writes `items` to the file; only on success do they become the keychain's items.
    OSStatus commit(std::vector<KeychainItem> items);

    std::mutex mutex_;
    bool loaded_ = false;
    std::filesystem::path path_;
    std::vector<KeychainItem> items_;
    std::map<Operation, OSStatus> injected_;
    bool refusesWrites_ = false;
};

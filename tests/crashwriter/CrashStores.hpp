#pragma once
// The three stores the crash tests kill writers of, each written and read back through its own
// code: user defaults (UserDefaults), the keychain (the SecItem calls over Keychain::shared())
// and the server peer's store (devserver::Store: accounts, tokens, cards, assets, the ledger). A write stores one
// generation (Generations.hpp) in one operation of the store:
//
//     defaults  one key holding the generation and kDefaultsPages texts of it
//     keychain  kKeychainItems items, all given the generation's data in one SecItemUpdate
//     peer      in one transaction of the server peer's store (as one request runs): the
//               token of the generation added, the account's password and its card's style set
//               to the generation's text, and 1 moved from its wallet asset to its card with
//               the money helper as a deposit moves it (moveMoney, or exchangeMoney on odd
//               generations: two balances and two ledger rows) (the password names the generation; the tokens of it and of
//               every earlier one stay; the card holds the generation's number of units)
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class UserDefaults;
namespace devserver {
class AccountStore;
class Store;
}

namespace crash_stores {

enum class Store { defaults, keychain, peer };

std::string nameOf(Store store);
std::optional<Store> storeNamed(std::string_view name);
// The store's file in a data folder.
std::filesystem::path fileOf(Store store, const std::filesystem::path& folder);

struct Reading {
    std::int64_t generation = 0; // 0: nothing written yet
    std::string problem;         // why the content is not one whole generation; empty when it is
};

// What the store in `folder` holds now, read as the app reads it. The keychain is read through
// the process's shared store, which reads its file once: after another process wrote it,
// resetProcessState() first (and VORLIX_HOME names `folder`).
Reading readGeneration(Store store, const std::filesystem::path& folder);

// Writes generation after generation into one store of `folder` (for the keychain,
// appDataFolder() must be `folder`).
class Writer {
public:
    Writer(Store store, std::filesystem::path folder);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Makes what the store needs before its first generation (the keychain's items, the peer's
    // account), as generation 0; false when the store refused.
    bool prepare();
    // Stores `generation` whole; false when the store refused.
    bool write(std::int64_t generation);

private:
    bool preparePeer();
    bool writePeer(const std::string& text, std::int64_t generation);

    Store store_;
    std::filesystem::path folder_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<devserver::Store> database_;
    std::unique_ptr<devserver::AccountStore> accounts_;
};

} // namespace crash_stores

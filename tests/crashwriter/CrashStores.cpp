#include "tests/crashwriter/CrashStores.hpp"

#include "devserver/AccountStore.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/security/Keychain.hpp"
#include "tests/crashwriter/Generations.hpp"

#include <utility>

namespace crash_stores {

namespace {

using namespace generations;

PlistValue::Dictionary keychainQuery(std::optional<int> index = std::nullopt)
{
    PlistValue::Dictionary query{{kSecClass, kSecClassGenericPassword}, {kSecAttrService, kKeychainService}};
    if (index) {
        query[kSecAttrAccount] = keychainAccount(*index);
    }
    return query;
}

Data bytesOf(const std::string& text)
{
    return Data(text.begin(), text.end());
}

Reading failed(std::string problem)
{
    return Reading{0, std::move(problem)};
}

Reading readDefaults(const std::filesystem::path& folder)
{
    UserDefaults defaults(fileOf(Store::defaults, folder));
    const auto value = defaults.objectForKey(kDefaultsKey);
    if (!value) {
        return {};
    }
    const auto* state = value->asDictionary();
    if (!state || !state->contains("generation") || !state->contains("pages")) {
        return failed("the state is not a dictionary of a generation and its pages");
    }
    const auto* generation = state->at("generation").asInteger();
    const auto* pages = state->at("pages").asArray();
    if (!generation || !pages || pages->size() != static_cast<std::size_t>(kDefaultsPages)) {
        return failed("the state's generation or pages have another kind or size");
    }
    for (const auto& page : *pages) {
        const auto* text = page.asString();
        if (!text || generationOfText(*text) != *generation) {
            return failed("a page is not of generation " + std::to_string(*generation));
        }
    }
    return {*generation, {}};
}

Reading readKeychain()
{
    std::optional<std::int64_t> common;
    int found = 0;
    for (int index = 0; index < kKeychainItems; ++index) {
        PlistValue::Dictionary query = keychainQuery(index);
        query[kSecReturnData] = true;
        std::optional<Data> data;
        if (SecItemCopyMatching(query, &data) != errSecSuccess || !data) {
            continue;
        }
        ++found;
        const auto generation = generationOfText(std::string(data->begin(), data->end()));
        if (!generation) {
            return failed(keychainAccount(index) + " holds no whole generation");
        }
        if (common && *common != *generation) {
            return failed("items of generations " + std::to_string(*common) + " and " + std::to_string(*generation));
        }
        common = generation;
    }
    if (found == 0) {
        return {};
    }
    if (found != kKeychainItems) {
        return failed(std::to_string(found) + " of the items");
    }
    return {*common, {}};
}

Reading readPeer(const std::filesystem::path& folder)
{
    devserver::AccountStore accounts(fileOf(Store::peer, folder).string());
    const auto account = accounts.find(kPeerEmail);
    if (!account) {
        return {};
    }
    const auto generation = generationOfText(account->password);
    if (!generation) {
        return failed("the password is no whole generation");
    }
    // The token of a generation is added before its password: the tokens up to the password's
    // generation stay, and at most the next one (the write under way) exists beyond it.
    for (std::int64_t earlier = 1; earlier <= *generation; ++earlier) {
        if (accounts.emailForToken(peerToken(earlier)) != kPeerEmail) {
            return failed("the token of generation " + std::to_string(earlier) + " is lost");
        }
    }
    if (accounts.emailForToken(peerToken(*generation + 2))) {
        return failed("a token two generations newer than the password");
    }
    return {*generation, {}};
}

} // namespace

std::string nameOf(Store store)
{
    switch (store) {
    case Store::defaults:
        return "defaults";
    case Store::keychain:
        return "keychain";
    case Store::peer:
        return "peer";
    }
    return {};
}

std::optional<Store> storeNamed(std::string_view name)
{
    for (Store store : {Store::defaults, Store::keychain, Store::peer}) {
        if (nameOf(store) == name) {
            return store;
        }
    }
    return std::nullopt;
}

std::filesystem::path fileOf(Store store, const std::filesystem::path& folder)
{
    switch (store) {
    case Store::defaults:
        return folder / "defaults";
    case Store::keychain:
        return folder / "keychain";
    case Store::peer:
        return folder / "local-server.sqlite";
    }
    return {};
}

Reading readGeneration(Store store, const std::filesystem::path& folder)
{
    switch (store) {
    case Store::defaults:
        return readDefaults(folder);
    case Store::keychain:
        return readKeychain();
    case Store::peer:
        return readPeer(folder);
    }
    return {};
}

Writer::Writer(Store store, std::filesystem::path folder) : store_(store), folder_(std::move(folder)) {}

Writer::~Writer() = default;

bool Writer::prepare()
{
    switch (store_) {
    case Store::defaults:
        defaults_ = std::make_unique<UserDefaults>(fileOf(store_, folder_));
        return true;
    case Store::keychain:
        for (int index = 0; index < kKeychainItems; ++index) {
            PlistValue::Dictionary item = keychainQuery(index);
            item[kSecValueData] = bytesOf(generationText(0));
            const OSStatus status = SecItemAdd(item);
            if (status != errSecSuccess && status != errSecDuplicateItem) {
                return false;
            }
        }
        return true;
    case Store::peer:
        accounts_ = std::make_unique<devserver::AccountStore>(fileOf(store_, folder_).string());
        return accounts_->findOrAdd(kPeerEmail, generationText(0)).id != 0; // the tokens' account
    }
    return false;
}

bool Writer::write(std::int64_t generation)
{
    const std::string text = generationText(generation);
    switch (store_) {
    case Store::defaults: {
        PlistValue::Array pages(kDefaultsPages, PlistValue(text));
        defaults_->set(PlistValue::Dictionary{{"generation", generation}, {"pages", std::move(pages)}}, kDefaultsKey);
        return defaults_->objectForKey(kDefaultsKey).has_value();
    }
    case Store::keychain:
        return SecItemUpdate(keychainQuery(), {{kSecValueData, bytesOf(text)}}) == errSecSuccess;
    case Store::peer:
        accounts_->addToken(peerToken(generation), kPeerEmail);
        accounts_->setPassword(kPeerEmail, text);
        return accounts_->find(kPeerEmail).value_or(devserver::AccountStore::Account{}).password == text;
    }
    return false;
}

} // namespace crash_stores

/*
 * Writes numbered generations into three stores and reads them back, telling a whole generation
 * from a mixed or damaged one. A Writer is prepared first and then writes one generation after
 * another, each marking several places of its store with the same number. readGeneration takes the
 * number from one place and holds the others against it, answering with the generation or with a
 * problem text; a store without data counts as generation 0. Writer and reader rely on the same
 * keys, texts and amounts, so a change to what one of them expects needs the matching change in
 * the other.
 */
#include "tests/crashwriter/CrashStores.hpp"

#include "devserver/store/AccountStore.hpp"
#include "devserver/store/Money.hpp"
#include "devserver/store/PasswordDigest.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/security/Keychain.hpp"
#include "tests/crashwriter/Generations.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace crash_stores {

namespace {

using namespace generations;

// Without an index the query names no account and so stands for the service's items together, as
// Writer::write needs; with one it picks a single item.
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

// The 0 is only a filler. An empty store also reads as generation 0, so a caller must look at the
// problem before it uses the number.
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
    // The keys are tested first because at would throw on a missing one, and a damaged state must
    // come back as a problem.
    if (!state || !state->contains("generation") || !state->contains("pages")) {
        return failed("the state is not a dictionary of a generation and its pages");
    }
    const auto* generation = state->at("generation").asInteger();
    const auto* pages = state->at("pages").asArray();
    // The size matters as much as the kinds: the loop below would accept a shortened array, even
    // an empty one.
    if (!generation || !pages || pages->size() != static_cast<std::size_t>(kDefaultsPages)) {
        return failed("the state's generation or pages have another kind or size");
    }
    for (const auto& page : *pages) {
        const auto* text = page.asString();
        // Damaged text gives an empty optional, which compares unequal to a number, so it ends
        // here just as a page of another generation does.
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
        // A missing item is no problem yet. None at all means a new keychain, some without the
        // others a broken one, and only the count after the loop can tell which.
        if (SecItemCopyMatching(query, &data) != errSecSuccess || !data) {
            continue;
        }
        ++found;
        const auto generation = generationOfText(std::string(data->begin(), data->end()));
        if (!generation) {
            return failed(keychainAccount(index) + " holds no whole generation");
        }
        // Items of generations 4, 4 and then 5 fail at the third, with both numbers in the
        // problem.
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

// The wallet asset the peer's writer starts with; each generation moves 1 of it to the card.
constexpr std::int64_t kPeerFunds = 1000000;

// The style text and balance of the account's one card, if it has one.
struct PeerCard {
    std::string style;
    Decimal balance;
};

// The balance is read as text and parsed into a Decimal, so the later comparison with whole
// amounts is not blurred by floating point.
std::optional<PeerCard> peerCard(devserver::Store& store, std::int64_t account)
{
    devserver::Statement card(store.handle(), "SELECT style_config, balance FROM cards WHERE account = ?", {account});
    if (card.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    return PeerCard{card.text(0), Decimal::fromString(card.text(1))};
}

// The style gives the generation; password, tokens, balances and ledger are then held against it
// in turn. writePeer changes them in one transaction, so a disagreement means that part of a write
// was kept without the rest.
Reading readPeer(const std::filesystem::path& folder)
{
    devserver::Store database(fileOf(Store::peer, folder).string());
    devserver::AccountStore accounts(database);
    const auto account = accounts.find(kPeerEmail);
    if (!account) {
        return {};
    }
    // The card's style names the generation (none yet: 0); the password, kept as its digest, must
    // be that generation's text.
    const auto card = peerCard(database, account->id);
    const auto generation = !card || card->style.empty() ? std::optional<std::int64_t>(0) : generationOfText(card->style);
    if (!generation) {
        return failed("the card's style is no whole generation");
    }
    // This holds at generation 0 too, as preparePeer adds the account with generationText(0).
    if (!devserver::passwordMatches(account->password, generationText(*generation))) {
        return failed("the password is not of generation " + std::to_string(*generation));
    }
    // The token of a generation is added with its password: the tokens of the password's
    // generation and the ones before it stay, as many as an account keeps live, and none exists
    // beyond it.
    const std::int64_t kept = devserver::AccountStore::kSessionsPerAccount;
    // If the bound were 3, generation 5 would need tokens 3, 4 and 5, while generation 2 would
    // need 1 and 2: max stops the count at 1, the first generation written.
    for (std::int64_t earlier = std::max<std::int64_t>(1, *generation - kept + 1); earlier <= *generation; ++earlier) {
        if (accounts.emailForToken(peerToken(earlier)) != kPeerEmail) {
            return failed("the token of generation " + std::to_string(earlier) + " is lost");
        }
    }
    // With the same bound of 3, generation 5 must have lost token 2. At generation 3 the number
    // would be 0, which has no token, so the test is skipped.
    if (*generation > kept && accounts.emailForToken(peerToken(*generation - kept))) {
        return failed("the token of generation " + std::to_string(*generation - kept) + " outlived its bound");
    }
    if (accounts.emailForToken(peerToken(*generation + 1))) {
        return failed("a token newer than the password");
    }
    // Leaves before the money is checked, because a card need not exist yet at generation 0.
    if (*generation == 0) {
        return {};
    }
    const auto wallet = devserver::assetBalance(database, account->id, "USD");
    if (!card || !wallet || generationOfText(card->style) != generation) {
        return failed("the card's style is not of generation " + std::to_string(*generation));
    }
    // Each generation moves 1, so generation 3 needs 3 on the card and 999997 in the wallet.
    if (card->balance != Decimal(*generation) ||
        devserver::balanceOf(database, *wallet) != Decimal(kPeerFunds - *generation)) {
        return failed("the balances are not those of generation " + std::to_string(*generation));
    }
    if (!devserver::conservationProblems(database).empty()) {
        return failed("the ledger differs from the balances: " + devserver::conservationProblems(database).front());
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

// The list is written out by hand: a new Store must be added here as well as to the switches, or
// its name is not found. An unknown name gives nullopt.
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

// Opens nothing yet; prepare does that.
Writer::Writer(Store store, std::filesystem::path folder) : store_(store), folder_(std::move(folder)) {}

Writer::~Writer() = default;

// Must succeed before write, which uses the objects made here without testing them for null. A
// restarted writer runs it over a filled store, so it must keep what is there.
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
            // A duplicate is the normal case after a restart: the stored item stays, and with it
            // the generation from which the writer goes on.
            if (status != errSecSuccess && status != errSecDuplicateItem) {
                return false;
            }
        }
        return true;
    case Store::peer:
        database_ = std::make_unique<devserver::Store>(fileOf(store_, folder_).string());
        accounts_ = std::make_unique<devserver::AccountStore>(*database_);
        return preparePeer();
    }
    return false;
}

// Generations must follow each other without a gap or a repeat. For the peer, readPeer derives the
// balances and the expected tokens from the number alone.
bool Writer::write(std::int64_t generation)
{
    const std::string text = generationText(generation);
    switch (store_) {
    case Store::defaults: {
        PlistValue::Array pages(kDefaultsPages, PlistValue(text));
        // Number and pages go in as one value under one key; separate keys could be caught between
        // two writes.
        defaults_->set(PlistValue::Dictionary{{"generation", generation}, {"pages", std::move(pages)}}, kDefaultsKey);
        return defaults_->objectForKey(kDefaultsKey).has_value();
    }
    case Store::keychain:
        // One update covers the items together. Updating them one by one would let a kill leave
        // two generations side by side, which readKeychain reports.
        return SecItemUpdate(keychainQuery(), {{kSecValueData, bytesOf(text)}}) == errSecSuccess;
    case Store::peer:
        return writePeer(text, generation);
    }
    return false;
}

namespace {

// 1 from the wallet to the card, as a deposit moves it: within one currency (even generations)
// or through the exchange, the card's currency being the wallet's at a rate of 1 (odd ones).
devserver::MoveResult moveOne(devserver::Store& database, devserver::BalanceRef wallet, devserver::BalanceRef card,
                              std::int64_t generation)
{
    // Only there for exchangeMoney to fill; the result is judged later from the stored balances.
    Decimal credit;
    return generation % 2 == 0 ? devserver::moveMoney(database, wallet, card, Decimal(1), "crash writer")
                               : devserver::exchangeMoney(database, wallet, Decimal(1), card, Decimal(1), "crash writer", credit);
}

} // namespace

// The account, its wallet asset of kPeerFunds and its empty card, made once (and their money
// recorded as come from outside).
bool Writer::preparePeer()
{
    devserver::Store::Transaction transaction(*database_);
    const std::int64_t account = accounts_->findOrAdd(kPeerEmail, generationText(0)).id;
    // The asset alone shows whether the seeding was done, since asset, ledger record and card are
    // committed together. Seeding again would add funds that readPeer does not expect.
    if (!devserver::assetBalance(*database_, account, "USD")) {
        devserver::Statement(database_->handle(),
                             "INSERT INTO assets (account, currency, decimal_places, balance) VALUES (?, 'USD', 0, ?)",
                             {account, std::to_string(kPeerFunds)})
            .run();
        devserver::recordOutsideChange(*database_, *devserver::assetBalance(*database_, account, "USD"),
                                       Decimal(kPeerFunds), "seed");
        // No style is given, and readPeer takes an empty one as generation 0.
        devserver::Statement(database_->handle(),
                             "INSERT INTO cards (account, card_asset_id, currency, decimal_places, balance) "
                             "VALUES (?, 1, 'USD', 0, '0')",
                             {account})
            .run();
    }
    return account != 0 && transaction.commit();
}

// Everything that marks a generation changes inside this one transaction, so a kill before the
// commit leaves the generation before it. A step moved outside would show up in readPeer as a
// mismatch.
bool Writer::writePeer(const std::string& text, std::int64_t generation)
{
    devserver::Store::Transaction transaction(*database_);
    const std::int64_t account = accounts_->findOrAdd(kPeerEmail).id;
    accounts_->addToken(peerToken(generation), kPeerEmail, generation);
    accounts_->setPassword(kPeerEmail, text);
    devserver::Statement(database_->handle(), "UPDATE cards SET style_config = ? WHERE account = ?", {text, account}).run();
    const auto wallet = devserver::assetBalance(*database_, account, "USD");
    const auto card = devserver::cardBalance(*database_, account, 1);
    // The order counts: the balances are dereferenced only once both are found, and the commit is
    // reached only after the money has moved.
    return wallet && card &&
           moveOne(*database_, *wallet, *card, generation) == devserver::MoveResult::moved &&
           transaction.commit();
}

} // namespace crash_stores

// One account never names another's things: every route that takes the id of a card, a card
// asset, a wallet asset, a delivery address or an uploaded picture looks it up among the
// signed-in account's own. Sent with Ann's token and Bob's id, it answers exactly as it does to
// an id no one has, and neither Bob's rows nor Ann's change.
#include "devserver/http/ApiRoutes.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace devserver {
namespace {

// The same number appears in three forms below: as the SMS destination, as "mobile" in the
// identity audit row, and split at the dash into "+44" and "7400900123" in the changePhone row.
// Change them together, or a route could refuse the phone rather than the id.
const char* const kPhone = "+44-7400900123";

// Every row the store keeps for the account: each table with an "account" column, its own
// record, and the transfers it took part in, as text.
std::string rowsOf(Store& store, std::int64_t account)
{
    // These two are listed by hand because they match the account on id, payer or payee, which the
    // search for an "account" column below does not look at.
    std::vector<std::string> queries = {"SELECT * FROM accounts WHERE id = ?1",
                                        "SELECT * FROM transfers WHERE payer = ?1 OR payee = ?1"};
    Statement tables(store.handle(), "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                                     "WHERE m.type = 'table' AND c.name = 'account' ORDER BY m.name");
    while (tables.step() == SQLITE_ROW) {
        // A table name cannot be bound as a parameter, so it is spliced in between quotes.
        // Ordering by rowid makes two snapshots of unchanged rows come out as equal text; it needs
        // a table that has a rowid.
        queries.push_back("SELECT * FROM \"" + tables.text(0) + "\" WHERE account = ?1 ORDER BY rowid");
    }
    std::string rows;
    for (const auto& query : queries) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(store.handle(), query.c_str(), -1, &statement, nullptr);
        // ?1 is a numbered parameter, so this single bind also serves the transfers query, which
        // uses it twice.
        sqlite3_bind_int64(statement, 1, account);
        // The query's text heads its rows, so a difference in the snapshots shows which table it
        // came from.
        rows += query + "\n";
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // SQLite returns a null pointer for an SQL NULL, and building a string from that
                // would be undefined, so the word NULL stands in: a row of 3 and NULL becomes
                // "3|NULL|". The text is copied at once because the pointer does not outlive the
                // next step.
                const auto* text = sqlite3_column_text(statement, column);
                rows += (text ? reinterpret_cast<const char*>(text) : "NULL") + std::string("|");
            }
            rows += "\n";
        }
        // Finalized inside the loop, since the next query prepares a new statement into a new
        // variable and a leftover one would keep the connection from closing fully.
        sqlite3_finalize(statement);
    }
    return rows;
}

// The ids a route's row names: Bob's, or ones no account has.
struct Ids {
    // The order matters: the two sets of ids in the test are filled in by position. They are
    // strings because they are pasted into form text.
    std::string card, cardAsset, asset, otherAsset, address, upload;
};

// A route's fields (a form's, or a GET's query), with "{card}", "{cardAsset}", "{asset}",
// "{otherAsset}", "{address}" and "{upload}" standing for the ids.
struct Row {
    const char* method;
    const char* path;
    // Must not be empty: the test's trace reads the first field of each row.
    ReceivedRequest::Pairs fields;
};

// Works on a copy, so one row can be sent first with Bob's ids and then with the unknown ones. The
// value "{asset},{otherAsset}" becomes "71,72" with Bob's; keys and their order stay as they are.
ReceivedRequest::Pairs filled(const ReceivedRequest::Pairs& fields, const Ids& ids)
{
    // The braces belong to the names searched for: without them "card" would also match inside
    // "cardAsset" and spoil that placeholder.
    const std::map<std::string, std::string> values = {
        {"{card}", ids.card},         {"{cardAsset}", ids.cardAsset}, {"{asset}", ids.asset},
        {"{otherAsset}", ids.otherAsset}, {"{address}", ids.address}, {"{upload}", ids.upload},
    };
    ReceivedRequest::Pairs out;
    for (const auto& [key, value] : fields) {
        std::string text = value;
        for (const auto& [name, id] : values) {
            // The search starts again from the beginning after each replacement, so a repeated
            // placeholder is filled too. It ends because no id contains a placeholder itself.
            for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
                text.replace(at, name.size(), id);
            }
        }
        out.emplace_back(key, text);
    }
    return out;
}

// The keys by which a route names a thing of the account. Adding an address makes a new one:
// the "addressId" its form may carry is not read.
bool namesAThing(const ApiRoute& route)
{
    if (route.path == "/user/address/add") {
        return false;
    }
    // A route that names a thing by a new key is noticed by the coverage check once that key is
    // added here.
    static const std::set<std::string_view> keys = {"cardId",    "cardAssetId", "assetId", "assetIds",    "fromAssetId",
                                                    "toAssetId", "payAssetId",  "addressId", "photos", "profilePhoto"};
    const auto named = [&](const std::vector<std::string_view>& list) {
        return std::any_of(list.begin(), list.end(), [&](std::string_view key) { return keys.count(key) > 0; });
    };
    // A route that accepts extra keys counts as well, because its two lists do not tell which keys
    // it may be sent.
    return named(route.required) || named(route.optional) || route.extraKeysAllowed;
}

// The two answers are compared with each other and not with a fixed code, so a route that answers
// an unknown id with an empty success is tested as strictly as one that refuses it.
TEST(Ownership, AnotherAccountsIdIsAnsweredAsAnUnknownOneAndChangesNothing)
{
    Sandbox sandbox;
    Store& store = sandbox.storeForTesting();
    const std::string ann = sandbox.issueToken(kAnn);
    const std::string bob = sandbox.issueToken(kBob);
    ASSERT_TRUE(sandbox.setCurrencyRates(R"([{"currencyFrom":"USDT","currencyTo":"USD","value":"1"}])"));
    // The apply rows name this product as categoryId 1 and send its issuing fee of 0, so neither
    // field gives a reason to refuse.
    ASSERT_TRUE(sandbox.setCardProducts(
        R"([{"id":1,"name":"Blue","currency":"USD","decimalPlaces":2,"feeIssuing":"0","type":"VIRTUAL"}])"));
    // Ann's balances of 100 cover the amounts of 1 in the rows, and her ids 1 and 2 do not overlap
    // with Bob's 71 and 72.
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"balance":"100","currency":"USDT","decimalPlaces":6},)"
                                        R"({"assetId":2,"balance":"100","currency":"USD","decimalPlaces":2}])"));
    ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":71,"balance":"100","currency":"USDT","decimalPlaces":6},)"
                                        R"({"assetId":72,"balance":"100","currency":"USD","decimalPlaces":2}])"));
    // Card 7 with its asset 17 is Ann's own side of the deposit and withdraw rows; card 8 waits
    // for activation, for the row that activates it with Bob's asset.
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":7,"cardAssetId":17,"balance":"10","currency":"USD","decimalPlaces":2,"status":"ACTIVE"},)"
                                       R"({"cardId":8,"cardAssetId":18,"balance":"0","currency":"USD","decimalPlaces":2,"status":"PENDING_ACTIVATION"}])"));
    ASSERT_TRUE(sandbox.setCards(kBob, R"([{"cardId":9,"cardAssetId":19,"balance":"10","currency":"USD","decimalPlaces":2,"status":"ARRIVED"}])"));
    const std::string address = R"([{"city":"London","country":"GB","firstName":"A","lastName":"B","street":"1 Road"}])";
    ASSERT_TRUE(sandbox.setAddresses(kAnn, address));
    ASSERT_TRUE(sandbox.setAddresses(kBob, address));
    // Written straight into the table, so the path belongs to Bob without an upload request.
    ASSERT_TRUE(Statement(store.handle(), "INSERT INTO uploads (path, account, purpose, size, at) VALUES (?, ?, 'AVATAR', 3, 0)",
                          {std::string("/files/uploads/bob.png"), sandbox.accountId(kBob)})
                    .run());
    // Ann verified her phone and has its code, so that only the id can make a refusal.
    ASSERT_EQ(callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", kPhone}, {"type", "PHONE"}})["code"], 200);
    // Kept in a variable because the identity audit row sends the code again after it has been
    // verified here.
    const std::string phoneCode = sandbox.lastCode(kPhone, "PHONE");
    ASSERT_EQ(callSandbox(sandbox, "PUT", "/user/vcode/verify", ann,
                          {{"dest", kPhone}, {"type", "PHONE"}, {"verificationCode", phoneCode}})["code"],
              200);
    // The address was set without an id, so the one the sandbox gave it is read back.
    const auto bobsAddress = nlohmann::json::parse(sandbox.addresses(kBob)).at(0).at("id").get<std::int64_t>();
    const Ids bobs{"9", "19", "71", "72", std::to_string(bobsAddress), "/files/uploads/bob.png"};
    // The two asset ids differ, as Bob's do, so a request that names both still names two
    // different things.
    const Ids unknown{"999", "999", "999", "998", "99999", "/files/uploads/nobody.png"};

    const ReceivedRequest::Pairs addressForm = {{"addressId", "{address}"}, {"city", "Leeds"}, {"country", "GB"},
                                                {"default", "true"},       {"firstName", "C"},  {"lastName", "D"},
                                                {"street", "2 Lane"}};
    // Each row has one foreign id, apart from the balances list, and fills the other ids with
    // Ann's own. A route that takes two ids therefore gets a row for each: /card/active is sent
    // with Bob's card and Ann's asset 1, then with Ann's card 8 and Bob's asset. With both
    // foreign, the refusal of one would hide a missing check of the other.
    const std::vector<Row> rows = {
        {"POST", "/card/active", {{"cardId", "{card}"}, {"fromAmount", "1"}, {"fromAssetId", "1"}}},
        {"POST", "/card/active", {{"cardId", "8"}, {"fromAmount", "1"}, {"fromAssetId", "{asset}"}}},
        {"POST", "/card/cancelCard", {{"cardId", "{card}"}, {"reason", "LOST"}}},
        {"POST", "/card/changePIN", {{"cardId", "{card}"}, {"pin", "1234"}}},
        {"POST", "/card/changePhone", {{"cardId", "{card}"}, {"countryCode", "+44"}, {"mobilePhone", "7400900123"}}},
        {"POST", "/card/updaSuspendStatus", {{"cardId", "{card}"}, {"suspended", "true"}}},
        {"POST", "/card/updateLockStatus", {{"cardId", "{card}"}, {"locked", "true"}}},
        {"GET", "/card/cvv", {{"cardId", "{card}"}}},
        {"POST", "/card/cvv/update",
         {{"cardId", "{card}"}, {"cardNumber", "5236000000004081"}, {"cvv", "123"}, {"expireMonth", "12"}, {"expireYear", "2030"}}},
        {"POST", "/card/cardProgress", {{"cardId", "{card}"}}},
        {"POST", "/card/deliverySign", {{"cardId", "{card}"}}},
        {"GET", "/card/detail", {{"cardId", "{card}"}}},
        {"GET", "/cardAsset/balance", {{"cardAssetId", "{cardAsset}"}}},
        {"GET", "/cardAsset/billing", {{"cardAssetId", "{cardAsset}"}}},
        {"POST", "/cardAsset/deposit", {{"cardAssetId", "{cardAsset}"}, {"fromAmount", "1"}, {"fromAssetId", "1"}}},
        {"POST", "/cardAsset/deposit", {{"cardAssetId", "17"}, {"fromAmount", "1"}, {"fromAssetId", "{asset}"}}},
        {"GET", "/cardAsset/fund/flow/all", {{"cardAssetId", "{cardAsset}"}, {"pageNo", "1"}, {"pageSize", "10"}}},
        {"GET", "/cardAsset/fund/flow/recent", {{"cardAssetId", "{cardAsset}"}}},
        {"POST", "/cardAsset/withdraw", {{"cardAssetId", "{cardAsset}"}, {"fromAmount", "1"}, {"toAssetId", "2"}}},
        {"POST", "/cardAsset/withdraw", {{"cardAssetId", "17"}, {"fromAmount", "1"}, {"toAssetId", "{otherAsset}"}}},
        {"POST", "/exchange/convert", {{"fromAssetId", "{asset}"}, {"fromAmount", "1"}, {"toAssetId", "2"}}},
        {"POST", "/exchange/convert", {{"fromAssetId", "1"}, {"fromAmount", "1"}, {"toAssetId", "{otherAsset}"}}},
        {"GET", "/exchange/records", {{"fromAssetId", "{asset}"}, {"pageNo", "1"}, {"pageSize", "10"}}},
        {"GET", "/asset/balances", {{"assetIds", "{asset},{otherAsset}"}}},
        {"GET", "/asset/fundflow",
         {{"assetId", "{asset}"}, {"pageNo", "1"}, {"pageSize", "10"}, {"searchType", "ALL"}, {"yearMonth", "2024-01"}}},
        {"GET", "/asset/incomeAndSpend", {{"assetId", "{asset}"}, {"yearMonth", "2024-01"}}},
        {"PUT", "/asset/setDefaultAsset", {{"assetId", "{asset}"}}},
        {"POST", "/transfers/asset", {{"fromAssetId", "{asset}"}, {"toAssetId", "2"}, {"fromAmount", "1"}}},
        {"POST", "/transfers/asset", {{"fromAssetId", "1"}, {"toAssetId", "{otherAsset}"}, {"fromAmount", "1"}}},
        {"POST", "/transfers/user", {{"fromAssetId", "{asset}"}, {"account", kBob}, {"fromAmount", "1"}}},
        {"POST", "/user/address/deleteAddress", {{"addressId", "{address}"}}},
        {"POST", "/user/address/detailInfo", {{"addressId", "{address}"}}},
        {"POST", "/user/address/set/default", {{"addressId", "{address}"}}},
        {"PUT", "/user/address/update", addressForm},
        {"POST", "/card/apply",
         {{"categoryId", "1"}, {"payAssetId", "1"}, {"issuingFee", "0"}, {"needDelivery", "true"}, {"addressId", "{address}"}}},
        {"POST", "/card/apply", {{"categoryId", "1"}, {"payAssetId", "{asset}"}, {"issuingFee", "0"}}},
        {"POST", "/card/apply",
         {{"categoryId", "1"}, {"payAssetId", "1"}, {"issuingFee", "0"}, {"clientCardPhoto", "{upload}"}}},
        {"PUT", "/user/info/update/identity/audit",
         {{"birthday", "1990-01-01"}, {"documentNo", "X1"}, {"documentType", "PASSPORT"}, {"photos", "{upload}"},
          {"region", "GB"}, {"mobile", kPhone}, {"firstName", "Ann"}, {"lastName", "Lee"}, {"verificationCode", phoneCode}}},
        {"PUT", "/user/info/update", {{"profilePhoto", "{upload}"}}},
    };

    std::set<std::pair<std::string, std::string>> covered;
    for (const Row& row : rows) {
        covered.emplace(row.method, row.path);
    }
    // A new route that takes an id fails here until it has a row above. The expectation does not
    // stop the test, so one run lists the routes still without one.
    for (const ApiRoute& route : apiRoutes()) {
        if (namesAThing(route)) {
            EXPECT_TRUE(covered.count({std::string(route.method), std::string(route.path)}))
                << route.method << " " << route.path << " names a thing and has no row";
        }
    }

    // A GET carries its fields in the query and other methods carry them in the form; the unused
    // one of the two is passed empty.
    const auto send = [&](const Row& row, const Ids& ids) {
        const bool query = std::string(row.method) == "GET";
        const auto pairs = filled(row.fields, ids);
        return callSandbox(sandbox, row.method, row.path, ann, query ? ReceivedRequest::Pairs{} : pairs,
                           query ? pairs : ReceivedRequest::Pairs{});
    };
    const std::int64_t annId = sandbox.accountId(kAnn);
    const std::int64_t bobId = sandbox.accountId(kBob);
    for (const Row& row : rows) {
        // The first field's value tells apart rows of the same route: "POST /card/active 9" is the
        // one with Bob's card, "POST /card/active 8" the one with his asset.
        SCOPED_TRACE(std::string(row.method) + " " + row.path + " " + filled(row.fields, bobs).front().second);
        sandbox.proveSession(ann); // the routes that want a verified code judge the ids all the same
        // Taken anew for each row, after the session is proven, so that neither the proof nor an
        // earlier row can show up as a change made by this one.
        const std::string annBefore = rowsOf(store, annId);
        const std::string bobBefore = rowsOf(store, bobId);
        const auto withBobs = send(row, bobs);
        // Compared before the unknown ids are sent, so a difference can come only from the request
        // with Bob's.
        EXPECT_EQ(rowsOf(store, bobId), bobBefore) << "Bob's things changed";
        EXPECT_EQ(rowsOf(store, annId), annBefore) << "Ann's things changed";
        const auto withUnknown = send(row, unknown);
        // A different code, message or data would tell Ann that the id exists.
        EXPECT_EQ(withBobs["code"], withUnknown["code"]);
        EXPECT_EQ(withBobs["msg"], withUnknown["msg"]);
        EXPECT_EQ(withBobs["data"], withUnknown["data"]);
    }
    // Bob's token still finds them.
    EXPECT_EQ(callSandbox(sandbox, "GET", "/card/detail", bob, {}, {{"cardId", "9"}})["code"], 200);
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

} // namespace
} // namespace devserver

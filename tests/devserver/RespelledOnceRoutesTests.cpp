// Every `once` route reads its fields once, through its form, and is told by the values it read:
// the same request written otherwise under the same stamp (an amount as "1.0" or "01", an id the
// route reads as a number with a leading zero, an address in capitals (an e-mail address, an
// Ethereum one), its fields in another
// order, a field it does not read) is the same request, answered with the first answer, and acts
// once. Each send is proven anew, so only the repeat guard can stop it.
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace devserver {
namespace {

// One table drives both tests here: the first holds it to the sandbox's own list of once routes,
// the second plays its rows. For a row the second test builds a World, takes the row's fields from
// it, sends them, snapshots state(), then sends respelled copies under the same stamp. A copy must
// bring back the first envelope, and the snapshot must be unchanged at the end. The World must
// exist before the fields, since codes and account ids come out of it.
constexpr const char* kNewcomer = "cat@example.com";
constexpr const char* kAnnsNewAddress = "ann.new@example.com";
constexpr const char* kMobile = "+44-7400900123";
// Serves as both the sandbox's frozen clock and the stamp of the sends under test, so the stamp
// always lies within the span the sandbox accepts around its clock.
constexpr std::int64_t kStamp = 1'700'000'000'000;

// One world per route: Ann (password "pass-one1") with USD, EUR and USDT assets, three USD cards
// (70/7 active, 71/8 awaiting activation, 72/9 active), an address, a card product; Bob to pay.
struct World {
    World()
    {
        // Set before any account, token or code is made, so that all of them are dated by the
        // frozen clock.
        sandbox.setClockForTesting([] { return kStamp; });
        sandbox.addAccount(kAnn, "pass-one1");
        token = sandbox.issueToken(kAnn);
        EXPECT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"100"},)"
                                            R"({"assetId":2,"currency":"EUR","decimalPlaces":2,"balance":"100"},)"
                                            R"({"assetId":3,"currency":"USDT","decimalPlaces":2,"balance":"100"}])"));
        // Bob gets assets but no password, as he never signs in; the /transfers/user row looks up
        // his account id to pay him.
        EXPECT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":4,"currency":"USD","decimalPlaces":2,"balance":"0"}])"));
        EXPECT_TRUE(sandbox.setCards(
            kAnn, R"([{"cardId":70,"cardAssetId":7,"currency":"USD","decimalPlaces":2,"balance":"10","status":"ACTIVE"},)"
                  R"({"cardId":71,"cardAssetId":8,"currency":"USD","decimalPlaces":2,"balance":"0","status":"PENDING_ACTIVATION"},)"
                  R"({"cardId":72,"cardAssetId":9,"currency":"USD","decimalPlaces":2,"balance":"10","status":"ACTIVE"}])"));
        // The pair matches the conversion row, which goes from asset 1 (USD) to asset 2 (EUR).
        EXPECT_TRUE(sandbox.setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"EUR","value":"0.92"}])"));
        // Id 5 and fee 2.5 are what the /card/apply row sends as categoryId and issuingFee; change
        // them together.
        EXPECT_TRUE(sandbox.setCardProducts(
            R"([{"id":5,"name":"Web","type":"VIRTUAL","currency":"USD","decimalPlaces":2,"feeIssuing":"2.5"}])"));
        EXPECT_TRUE(sandbox.setAddresses(kAnn, R"([{"city":"London","country":"GB","street":"1 Road"}])"));
    }
    // An e-mail code to `address`, asked for signed in (Ann's own) or not.
    std::string code(const std::string& address, bool signedIn)
    {
        // No stamp goes with this request: kStamp is kept for the route under test.
        callSandbox(sandbox, "POST", "/user/vcode/send", signedIn ? token : "", {{"dest", address}, {"type", "EMAIL"}});
        return sandbox.lastCode(address);
    }
    // What the operations change, all of it (each read in its own statement: the sign-in with
    // the new password is a request of its own).
    std::string state()
    {
        std::string seen = sandbox.assets(kAnn);
        seen += sandbox.assets(kBob);
        seen += sandbox.cards(kAnn);
        seen += sandbox.addresses(kAnn);
        seen += sandbox.cardApplications(kAnn);
        seen += sandbox.exchanges(kAnn);
        seen += sandbox.cryptoWithdraws(kAnn);
        seen += sandbox.identityStatus(kAnn);
        // These flags show the account-level changes: a registration adds the newcomer, an e-mail
        // change adds Ann's new address, and closing the account removes Ann.
        seen += sandbox.hasAccount(kNewcomer) ? " newcomer" : "";
        seen += sandbox.hasAccount(kAnnsNewAddress) ? " new address" : "";
        seen += sandbox.hasAccount(kAnn) ? " ann" : "";
        // The password tried is the one the reset and modify rows set, so the code tells whether
        // the change took hold. The stamp is one below kStamp, which keeps this sign-in apart from
        // the sends under test while staying near the clock. Only the code is added to the
        // snapshot, not the rest of the answer.
        const auto newPassword = callSandbox(sandbox, "PUT", "/user/auth/login", "",
                                             {{"email", kAnn}, {"password", "pass-two2"}}, {}, std::to_string(kStamp - 1));
        return seen + " " + newPassword["code"].dump();
    }

    Sandbox sandbox;
    std::string token;
};

struct Route {
    const char* method;
    const char* path;
    bool signedIn;
    // A function rather than a fixed list because some values exist only once the World does, such
    // as a mailed code or Bob's id. It may also prepare the World, so it is called once per World,
    // before the first send.
    std::function<ReceivedRequest::Pairs(World&)> fields; // the first send's
    // Values written otherwise that the route reads as the same; with these, every route is also
    // sent with its fields in reverse order and with a field it does not read.
    std::vector<ReceivedRequest::Pairs> respelled = {};
};

// The fields with `changes` written over them.
ReceivedRequest::Pairs with(ReceivedRequest::Pairs fields, const ReceivedRequest::Pairs& changes)
{
    // Takes the fields by value and overwrites in place, so the caller's list stays as it was and
    // the order is kept: {"fromAmount", "01"} over the deposit row gives cardAssetId 7, fromAmount
    // 01, fromAssetId 1.
    for (const auto& [key, value] : changes) {
        const auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& pair) { return pair.first == key; });
        // A key the row does not have is a slip in the table: it fails the test by name instead of
        // being added as a new field, and the check below keeps the end iterator from being
        // written through.
        EXPECT_NE(found, fields.end()) << key;
        if (found != fields.end()) found->second = value;
    }
    return fields;
}

const std::vector<Route>& routes()
{
    // Built on the first call and shared by both tests. The lambdas capture nothing and get their
    // World as an argument, so no row carries state into another.
    static const std::vector<Route> table = {
        {"POST", "/user/auth/register", false,
         [](World& w) {
             // The code is asked for once, while the list is built, so the respelled sends carry
             // the very code the first send used.
             return ReceivedRequest::Pairs{{"email", kNewcomer}, {"password", "cat-pass1"}, {"verificationCode", w.code(kNewcomer, false)}};
         },
         {{{"email", "CAT@Example.COM"}}}},
        {"PUT", "/user/auth/login", false,
         [](World&) { return ReceivedRequest::Pairs{{"email", kAnn}, {"password", "pass-one1"}}; },
         {{{"email", "Ann@EXAMPLE.com"}}}},
        {"PUT", "/user/auth/password/reset", false,
         [](World& w) {
             return ReceivedRequest::Pairs{{"email", kAnn}, {"password", "pass-two2"}, {"verificationCode", w.code(kAnn, false)}};
         },
         {{{"email", "ANN@example.com"}}}},
        {"PUT", "/user/auth/password/modify", true,
         [](World&) { return ReceivedRequest::Pairs{{"oldPassword", "pass-one1"}, {"newPassword", "pass-two2"}}; }},
        {"PUT", "/user/info/update/email", true,
         [](World& w) {
             // Two codes are needed, one from the present address and one from the new; both are
             // asked for under Ann's token.
             return ReceivedRequest::Pairs{
                 {"email", kAnnsNewAddress}, {"oldCode", w.code(kAnn, true)}, {"newCode", w.code(kAnnsNewAddress, true)}};
         },
         {{{"email", "Ann.New@Example.com"}}}},
        {"PUT", "/user/auth/destruction", true,
         [](World& w) {
             // Replaces the seeded assets and cards with empty lists before the code is asked for,
             // so the account being closed holds neither.
             EXPECT_TRUE(w.sandbox.setAssets(kAnn, "[]"));
             EXPECT_TRUE(w.sandbox.setCards(kAnn, "[]"));
             return ReceivedRequest::Pairs{{"verificationCode", w.code(kAnn, true)}};
         }},
        {"PUT", "/user/info/update/identity/audit", true,
         [](World& w) {
             // Puts the upload on record directly, without sending a file. The path must equal the
             // path part of the photos address below. The account id is selected by e-mail, so
             // with no such account no row would be inserted.
             Statement(w.sandbox.storeForTesting().handle(),
                       "INSERT INTO uploads (path, account, purpose, size, at) "
                       "SELECT '/files/uploads/front.jpg', id, 'USER_IDENTITY', 10, 0 FROM accounts WHERE email = ?",
                       {kAnn})
                 .run();
             // Sent by hand because World::code() asks for EMAIL codes only; the code is then read
             // back with the matching PHONE type.
             callSandbox(w.sandbox, "POST", "/user/vcode/send", w.token, {{"dest", kMobile}, {"type", "PHONE"}});
             return ReceivedRequest::Pairs{{"birthday", "1990-05-17"},
                                           {"documentNo", "D1"},
                                           {"documentType", "ID_CARD"},
                                           {"photos", "http://127.0.0.1:4000/files/uploads/front.jpg"},
                                           {"region", "GB"},
                                           {"mobile", kMobile},
                                           {"firstName", "ANN"},
                                           {"lastName", "LEE"},
                                           {"verificationCode", w.sandbox.lastCode(kMobile, "PHONE")}};
         }},
        {"POST", "/user/address/add", true,
         [](World&) {
             return ReceivedRequest::Pairs{{"city", "Leeds"}, {"country", "GB"}, {"street", "2 Lane"}, {"default", "false"}};
         },
         {{{"default", "no"}}}},
        {"POST", "/card/cancelCard", true, [](World&) { return ReceivedRequest::Pairs{{"cardId", "72"}, {"reason", "LOST"}}; }},
        {"POST", "/card/changePIN", true, [](World&) { return ReceivedRequest::Pairs{{"cardId", "70"}, {"pin", "246810"}}; }},
        {"POST", "/cardAsset/deposit", true,
         [](World&) { return ReceivedRequest::Pairs{{"cardAssetId", "7"}, {"fromAmount", "1"}, {"fromAssetId", "1"}}; },
         {{{"fromAmount", "1.0"}}, {{"fromAmount", "01"}}, {{"fromAmount", "001.00"}}, {{"cardAssetId", "07"}}, {{"fromAssetId", "01"}}}},
        {"POST", "/card/active", true,
         [](World&) { return ReceivedRequest::Pairs{{"cardId", "71"}, {"fromAmount", "1"}, {"fromAssetId", "1"}}; },
         {{{"fromAmount", "1.0"}}, {{"fromAmount", "01"}}, {{"fromAmount", "1."}}, {{"cardId", "071"}}}},
        {"POST", "/cardAsset/withdraw", true,
         [](World&) { return ReceivedRequest::Pairs{{"cardAssetId", "7"}, {"fromAmount", "1"}, {"toAssetId", "1"}}; },
         {{{"fromAmount", "1.0"}}, {{"fromAmount", "01"}}, {{"fromAmount", "1.000000"}}, {{"toAssetId", "001"}}}},
        {"POST", "/exchange/convert", true,
         [](World&) { return ReceivedRequest::Pairs{{"fromAssetId", "1"}, {"fromAmount", "1"}, {"toAssetId", "2"}}; },
         {{{"fromAmount", "1.0"}}, {{"fromAmount", "01"}}}},
        {"POST", "/transfers/asset", true,
         [](World&) { return ReceivedRequest::Pairs{{"fromAssetId", "1"}, {"toAssetId", "2"}, {"fromAmount", "1"}}; },
         {{{"fromAmount", "1.0"}}, {{"fromAmount", "01"}}}},
        {"POST", "/transfers/user", true,
         [](World& w) {
             return ReceivedRequest::Pairs{
                 {"fromAssetId", "1"}, {"account", std::to_string(w.sandbox.accountId(kBob))}, {"fromAmount", "1"}};
         },
         {{{"fromAmount", "1.0"}}, {{"fromAmount", "01"}}}},
        {"POST", "/crypto/usdt/withdraw", true,
         [](World&) {
             // Only the amounts are respelled in this row: a TRC20 address is Base58, where a
             // capital and a small letter are different characters.
             return ReceivedRequest::Pairs{{"address", "TJRabPrwbZy45sbavfcjinPJC18kjpRTv8"},
                                           {"network", "TRC20"},
                                           {"receiveAmount", "9.9"},
                                           {"withdrawAmount", "10"}};
         },
         {{{"withdrawAmount", "10.0"}}, {{"withdrawAmount", "010"}}, {{"receiveAmount", "9.90"}}}},
        {"POST", "/crypto/usdt/withdraw", true,
         [](World&) {
             // The same route again for the other network, because an Ethereum address is
             // hexadecimal and its capitals carry no more than a checksum. The first send is all
             // small letters; the respellings are all capitals and the mixed-case form.
             return ReceivedRequest::Pairs{{"address", "0x5aaeb6053f3e94c9b9a09f33669435e7ef1beaed"},
                                           {"network", "ERC20"},
                                           {"receiveAmount", "19.94"},
                                           {"withdrawAmount", "20"}};
         },
         {{{"address", "0x5AAEB6053F3E94C9B9A09F33669435E7EF1BEAED"}}, // one account in any case
          {{"address", "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"}}}},
        {"POST", "/card/apply", true,
         [](World&) {
             return ReceivedRequest::Pairs{
                 {"categoryId", "5"}, {"payAssetId", "1"}, {"issuingFee", "2.5"}, {"embossedName", "ANN LEE"}};
         },
         {{{"issuingFee", "2.50"}}, {{"issuingFee", "02.5"}}, {{"categoryId", "05"}}, {{"payAssetId", "01"}}}},
    };
    return table;
}

TEST(RespelledOnceRoutes, EveryOnceRouteIsInTheTable)
{
    Sandbox sandbox;
    std::set<std::string> listed;
    for (const Route& route : routes()) {
        // The key is method, space, path. The two /crypto/usdt/withdraw rows fall together in the
        // set, so 19 rows give 18 keys.
        listed.insert(std::string(route.method) + " " + route.path);
    }
    const auto once = sandbox.onceRoutesForTesting();
    // Equality works both ways: a once route with no row fails, and so does a row whose route is
    // not a once route. Adding a once route therefore means adding a row.
    EXPECT_EQ(listed, std::set<std::string>(once.begin(), once.end()));
}

TEST(RespelledOnceRoutes, EveryOnceRouteWrittenOtherwiseUnderOneStampActsOnce)
{
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.path);
        // A fresh World per row, so money spent, a changed password or a closed account cannot
        // reach the next row.
        World world;
        const ReceivedRequest::Pairs fields = route.fields(world);
        const auto send = [&](const ReceivedRequest::Pairs& sent) {
            // Done before the repeats as well as the first send; otherwise a repeat could be
            // turned away for want of proof, and the repeat guard would go untested.
            if (route.signedIn) world.sandbox.proveSession(world.token);
            return callSandbox(world.sandbox, route.method, route.path, route.signedIn ? world.token : "", sent, {},
                               std::to_string(kStamp));
        };
        const auto first = send(fields);
        // A refused first send would make the rest meaningless, since repeated refusals could
        // match each other and change nothing. The assertion leaves the whole test, so later rows
        // do not run.
        ASSERT_EQ(first["code"], 200) << first.dump();
        // Taken after the first send, so its one effect is already in the snapshot and anything
        // further is a second act.
        const std::string after = world.state();

        std::vector<ReceivedRequest::Pairs> respellings;
        // The fields back to front: for the login row, the password before the e-mail.
        respellings.emplace_back(fields.rbegin(), fields.rend());
        respellings.push_back(fields);
        respellings.back().emplace_back("note", "again");
        for (const auto& changes : route.respelled) {
            // Each change is laid over the first send's fields, not over the previous respelling,
            // so a failure points to one spelling. The deposit row has five changes and so sends
            // seven repeats, counting the reversed order and the extra field.
            respellings.push_back(with(fields, changes));
        }
        for (const auto& sent : respellings) {
            SCOPED_TRACE(nlohmann::json(sent).dump());
            // Compares the whole envelope, not just the code. This matters for the login row:
            // state() lists no sign-ins, so a second one would show here, by a different token in
            // the answer.
            EXPECT_EQ(send(sent), first);
        }
        // Checked once after all the repeats: had any deposit repeat gone through, for example,
        // Ann's balances would have moved again.
        EXPECT_EQ(world.state(), after) << "it acted once";
    }
}

} // namespace
} // namespace devserver

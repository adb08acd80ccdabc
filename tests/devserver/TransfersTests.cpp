// The peer's transfers: the recent payees of an account, from its own transfers only.
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Decimal.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using devserver::Sandbox;
using devserver::SignIns;

namespace {

// Calls the sandbox in process, through `answer` on hand-built requests, so no socket or cipher
// takes part. One fixture seeds past transfers with `addTransfer` and reads back the paged list of
// payees; the other sends payments as requests and compares the balances, the refusals and the
// recorded transfers afterwards. Both hold a `Sandbox` and a `SignIns` built on it, which supplies
// the bearer token of each request's account. GoogleTest builds a new fixture for each test, so
// accounts and balances carry over between the steps of one test but not between tests.
class RecentPayees : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seeds below name this asset by its id, 1, so it has to exist before any
        // `addTransfer` from Ann succeeds.
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"10.00"}])"));
        sandbox.setNickname("bob@example.com", "Bob");
    }

    // The envelope of the account's page of recent payees.
    nlohmann::json answer(const std::string& email, const std::string& pageNo, const std::string& pageSize)
    {
        ReceivedRequest request;
        request.method = "GET";
        request.path = "/transfers/recentTransfers";
        request.query = {{"pageNo", pageNo}, {"pageSize", pageSize}};
        // The token decides whose transfers are listed; the query carries only the page.
        request.headers = {{"Authorization", "Bearer " + signIns.token(email)}};
        return nlohmann::json::parse(sandbox.answer(request)->body);
    }
    // The payees' e-mail addresses on the page.
    std::vector<std::string> page(const std::string& email, const std::string& pageNo, const std::string& pageSize)
    {
        const auto envelope = answer(email, pageNo, pageSize);
        EXPECT_EQ(envelope["code"], 200);
        std::vector<std::string> emails;
        for (const auto& payee : envelope["data"]["list"]) {
            emails.push_back(payee["email"]);
        }
        return emails;
    }

    // Declared before `signIns`, which is built from it: members are initialised in the order of
    // their declaration.
    Sandbox sandbox;
    SignIns signIns{sandbox};
};

TEST_F(RecentPayees, EachPayeeOnceMostRecentFirstPagedAndOwnTransfersOnly)
{
    EXPECT_EQ(page(kAnn, "1", "20"), std::vector<std::string>{}) << "no transfers yet";
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "bob@example.com", 1, "1.00"));
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "carol@example.com", 1, "2.00"));
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "bob@example.com", 1, "3.00"));
    ASSERT_TRUE(sandbox.setAssets("dan@example.com", R"([{"assetId":4,"currency":"EUR","balance":"9"}])"));
    ASSERT_TRUE(sandbox.addTransfer("dan@example.com", "erin@example.com", 4, "1"));

    // The seeds ran Bob, Carol, Bob. Bob's second transfer puts him ahead of Carol, and his first
    // adds no second entry.
    const std::vector<std::string> bobThenCarol{"bob@example.com", "carol@example.com"};
    EXPECT_EQ(page(kAnn, "1", "20"), bobThenCarol);
    EXPECT_EQ(page(kAnn, "1", "1"), std::vector<std::string>{"bob@example.com"});
    EXPECT_EQ(page(kAnn, "2", "1"), std::vector<std::string>{"carol@example.com"});
    // Two payees at one a page fill pages 1 and 2, so page 3 is an empty list with code 200, not
    // an error.
    EXPECT_EQ(page(kAnn, "3", "1"), std::vector<std::string>{}) << "past the end";
    EXPECT_EQ(page(kAnn, "0", "1"), std::vector<std::string>{"bob@example.com"}) << "page 0 is the first";
    EXPECT_EQ(page("dan@example.com", "1", "20"), std::vector<std::string>{"erin@example.com"});
    EXPECT_EQ(page("erin@example.com", "1", "20"), std::vector<std::string>{}) << "paid, never paying";
    // Ann's seeds add up to 6.00, yet her balance still reads as it was set.
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "10.00") << "a seeded transfer moves no money";
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

TEST_F(RecentPayees, APayeeIsSentAsItsAccountsRecordWithItsOwnPhoto)
{
    sandbox.setPictureBase("http://127.0.0.1:4000");
    // A path is sent with the picture base in front of it; Dan's photo, already a whole address,
    // is sent as it stands.
    sandbox.setProfilePhoto("bob@example.com", "/files/uploads/bob.png");
    sandbox.setProfilePhoto("dan@example.com", "https://example.test/dan.png");
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "bob@example.com", 1, "1.00"));
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "carol@example.com", 1, "1.00"));
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "dan@example.com", 1, "1.00"));
    const auto list = answer(kAnn, "1", "20")["data"]["list"];
    // Fatal on a mismatch, because the lines below index the list. The latest payee comes first:
    // Dan is 0, Carol 1, Bob 2.
    ASSERT_EQ(list.size(), 3u);
    // Compares the whole object, so an extra or a lacking key fails too. The id is copied from the
    // answer itself, which leaves its type to be checked separately below.
    EXPECT_EQ(list[2], (nlohmann::json{{"email", "bob@example.com"}, {"id", list[2]["id"]}, {"nickname", "Bob"},
                                       {"profilePhoto", "http://127.0.0.1:4000/files/uploads/bob.png"}}))
        << "a photo of this peer at the peer's address";
    EXPECT_TRUE(list[2]["id"].is_number_integer());
    EXPECT_EQ(list[1]["nickname"], "carol") << "no nickname of its own: the address before the @";
    EXPECT_EQ(list[1]["profilePhoto"], "") << "no photo of its own";
    EXPECT_EQ(list[0]["profilePhoto"], "https://example.test/dan.png");
}

TEST_F(RecentPayees, ASeedFromAnAssetThePayerDoesNotHoldWritesNothing)
{
    // Each seed has one fault: an asset id Ann lacks, an amount that is not a number, a payer
    // without an account. The last must not create that payer's account either.
    EXPECT_FALSE(sandbox.addTransfer(kAnn, "bob@example.com", 2, "1.00"));
    EXPECT_FALSE(sandbox.addTransfer(kAnn, "bob@example.com", 1, "one"));
    EXPECT_FALSE(sandbox.addTransfer("zed@example.com", "bob@example.com", 1, "1"));
    EXPECT_FALSE(sandbox.hasAccount("zed@example.com"));
    EXPECT_EQ(page(kAnn, "1", "20"), std::vector<std::string>{});
}

} // namespace

namespace {

// Ann (USD 100.50, EUR 5) pays; Bob has a USD asset; Carol has none.
class TransferRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asset ids belong to one account's holding: Ann's USD is 1 and Bob's is 7, which lets a
        // test try to pay from an asset of somebody else.
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"100.50"},)"
                                            R"({"assetId":2,"currency":"EUR","decimalPlaces":2,"balance":"5"}])"));
        ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":7,"currency":"USD","decimalPlaces":2,"balance":"1"}])"));
        sandbox.setNickname(kBob, "Bob");
        sandbox.setNickname(kCarol, "Carol");
    }
    // Runs after the test's body even when an assertion there has failed, so each test of this
    // fixture ends with this check.
    void TearDown() override { EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{}); }

    // Puts the fields where the sandbox reads them without a transport before it: in the query for
    // GET, otherwise both as the body's plain text and as parsed pairs. Nothing is
    // percent-encoded, so a value must not hold "&" or "=".
    nlohmann::json send(const std::string& method, const std::string& path, ReceivedRequest::Pairs fields,
                        const std::string& email = kAnn)
    {
        ReceivedRequest request;
        request.method = method;
        request.path = path;
        std::string plain;
        for (const auto& [key, value] : fields) {
            // The separator goes before every pair but the first, as in
            // "fromAssetId=2&account=5&fromAmount=2.5".
            plain += (plain.empty() ? "" : "&") + key + "=" + value;
        }
        if (method == "GET") {
            request.query = fields;
        } else {
            request.plainText = plain;
            request.fields = fields;
        }
        request.headers = {{"Authorization", "Bearer " + signIns.token(email)}};
        return nlohmann::json::parse(sandbox.answer(request)->body);
    }
    // Pays as Ann whatever the asset, and proves her session before each request, so no case
    // relies on an earlier one's proof.
    nlohmann::json pay(const std::string& assetId, const std::string& account, const std::string& amount)
    {
        sandbox.proveSession(signIns.token(kAnn)); // the e-mail code the app's sheet verifies first
        return send("POST", "/transfers/user", {{"fromAssetId", assetId}, {"account", account}, {"fromAmount", amount}});
    }
    std::string id(const std::string& email) { return std::to_string(sandbox.accountId(email)); }
    // The sum of every account's balance in the currency.
    std::string total(const std::string& currency)
    {
        Decimal sum;
        for (const char* email : {kAnn, kBob, kCarol}) {
            // An account without an asset in the currency counts as 0, as Carol does for USD.
            // Decimal addition keeps the sum exact: 100.50 + 1 + 0 gives "101.5".
            sum = sum + Decimal::fromString(sandbox.assetBalance(email, currency).value_or("0"));
        }
        return sum.stringValue();
    }

    static constexpr const char* kBob = "bob@example.com";
    static constexpr const char* kCarol = "carol@example.com";
    Sandbox sandbox;
    SignIns signIns{sandbox};
};

// A payee typed with other capitals ("Bob@Example.com", as a phone's keyboard writes it) is the
// one account, answered with its address as it signed up.
TEST_F(TransferRequests, TheProfileIsFoundByIdOrEmailInAnyCase)
{
    for (const std::string& key : {id(kBob), std::string(kBob), std::string("Bob@Example.com"), std::string("BOB@example.com")}) {
        const auto answer = send("GET", "/user/info/profile", {{"userIdOrEmail", key}});
        EXPECT_EQ(answer["code"], 200) << key;
        EXPECT_EQ(answer["data"]["id"], sandbox.accountId(kBob));
        EXPECT_EQ(answer["data"]["nickname"], "Bob");
        EXPECT_EQ(answer["data"]["email"], kBob);
    }
    // Near misses: an empty key, an id of nobody, a leading space, which is not trimmed, and a
    // longer name that begins with Bob's.
    for (const std::string key : {"", "99999", " bob@example.com", "bobby@example.com"}) {
        const auto answer = send("GET", "/user/info/profile", {{"userIdOrEmail", key}});
        EXPECT_NE(answer["code"], 200) << key;
        EXPECT_FALSE(answer["msg"].get<std::string>().empty());
    }
    // The parameter left out altogether, as distinct from the empty one above.
    EXPECT_NE(send("GET", "/user/info/profile", {})["code"], 200);
}

TEST_F(TransferRequests, ATransferMovesMoneyOnceAndEveryRefusalChangesNothing)
{
    // One payment, the code it should get, and the USD balances of Ann and Bob after it.
    struct Case {
        std::string assetId, account, amount;
        int code;
        const char* ann;
        const char* bob;
    };
    // The rows run in order on one sandbox, so the two that succeed come last. 12.5 takes Ann from
    // 100.50 to 88 and Bob from 1 to 13.5; 88 then leaves 0 and 101.5. Among the refusals, 0.001
    // has more decimals than the asset's two, and 100.51 is a cent over the balance, which has a
    // code of its own, 1001.
    const Case cases[] = {
        {"1", id(kBob), "0", 1002, "100.50", "1"},
        {"1", id(kBob), "-1", 1002, "100.50", "1"},
        {"1", id(kBob), "1e3", 1002, "100.50", "1"},
        {"1", id(kBob), "abc", 1002, "100.50", "1"},
        {"1", id(kBob), ".", 1002, "100.50", "1"},
        {"1", id(kBob), "0.001", 1002, "100.50", "1"},
        {"1", id(kBob), "100.51", 1001, "100.50", "1"},
        {"7", id(kBob), "1", 1002, "100.50", "1"},   // Bob's asset, not Ann's
        {"1", "99999", "1", 1002, "100.50", "1"},    // nobody
        {"1", "", "1", 1002, "100.50", "1"},
        {"1", id(kAnn), "1", 1002, "100.50", "1"},   // herself
        {"1", id(kBob), "12.5", 200, "88", "13.5"},
        {"1", id(kBob), "88", 200, "0", "101.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assetId + " " + c.account + " " + c.amount);
        const auto answer = pay(c.assetId, c.account, c.amount);
        EXPECT_EQ(answer["code"], c.code);
        EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), c.ann);
        EXPECT_EQ(sandbox.assetBalance(kBob, "USD"), c.bob);
        // Holds after every row, refused or paid: what leaves Ann arrives at Bob.
        EXPECT_EQ(total("USD"), "101.5");
        if (c.code == 200) {
            EXPECT_EQ(answer["data"], (nlohmann::json{{"amount", c.amount}, {"currency", "USD"}, {"status", "SUCCESS"}}));
        }
    }
    // The rows above have left Ann with 0 USD, so even 1 is too much.
    EXPECT_EQ(pay("1", id(kBob), "1")["msg"], "Insufficient balance");
    // Only the two paid rows are recorded; the refusals leave no transfer behind.
    EXPECT_EQ(nlohmann::json::parse(sandbox.transfers(kAnn)).size(), 2u);
}

TEST_F(TransferRequests, APayeeWithoutTheCurrencyGetsAnAssetAndARepeatedBodyIsAppliedOnce)
{
    EXPECT_EQ(pay("2", id(kCarol), "2.5")["code"], 200);
    EXPECT_EQ(pay("2", id(kCarol), "2.5")["code"], 200) << "the same body again: its first answer";
    // Applied twice, the payment would leave Ann 0 and Carol 5. The total would still be 5, so it
    // is these balances and the single recorded transfer that show the repeat was not applied.
    EXPECT_EQ(sandbox.assetBalance(kAnn, "EUR"), "2.5");
    EXPECT_EQ(sandbox.assetBalance(kCarol, "EUR"), "2.5");
    EXPECT_EQ(total("EUR"), "5");
    EXPECT_EQ(nlohmann::json::parse(sandbox.transfers(kAnn)),
              (nlohmann::json::array({{{"payee", kCarol}, {"currency", "EUR"}, {"amount", "2.5"}}})));
    // Carol began with no asset; the payment opened exactly one for her.
    EXPECT_EQ(nlohmann::json::parse(sandbox.assets(kCarol)).size(), 1u);
}

} // namespace

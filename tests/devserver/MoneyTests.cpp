// Money in the server peer: the one helper that moves it between two balances, the ledger that
// proves none appeared or vanished, and a money request sent twice that moves it once.
#include "devserver/AccountStore.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/Money.hpp"
#include "devserver/Sandbox.hpp"
#include "devserver/SandboxSupport.hpp"
#include "devserver/Store.hpp"
#include "tests/devserver/TestHttp.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <future>
#include <string>

using namespace devserver;
using namespace test_http;

namespace {

const char* const kAnn = "ann@example.com";
const char* const kBob = "bob@example.com";

// Ann: 10.00 USD in her wallet and a USD card holding 1; Bob: 0 USD and 5 USDT.
void seedBalances(Sandbox& sandbox)
{
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"10.00"}])"));
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":1,"cardAssetId":11,"currency":"USD","decimalPlaces":2,"balance":"1"}])"));
    ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":2,"currency":"USD","decimalPlaces":2,"balance":"0"},)"
                                        R"({"assetId":3,"currency":"USDT","decimalPlaces":6,"balance":"5"}])"));
}

std::int64_t accountOf(Sandbox& sandbox, const std::string& email)
{
    return AccountStore(sandbox.storeForTesting()).find(email).value_or(AccountStore::Account{}).id;
}

BalanceRef asset(Sandbox& sandbox, const std::string& email, const std::string& currency)
{
    return assetBalance(sandbox.storeForTesting(), accountOf(sandbox, email), currency).value_or(BalanceRef{});
}

BalanceRef card(Sandbox& sandbox, const std::string& email)
{
    return cardBalance(sandbox.storeForTesting(), accountOf(sandbox, email), 11).value_or(BalanceRef{});
}

// Ann's wallet, Ann's card, Bob's USD, as decimal values.
std::vector<Decimal> balances(Sandbox& sandbox)
{
    return {Decimal::fromString(sandbox.assetBalance(kAnn, "USD").value_or("NaN")),
            Decimal::fromString(sandbox.cardBalance(kAnn, 11).value_or("NaN")),
            Decimal::fromString(sandbox.assetBalance(kBob, "USD").value_or("NaN"))};
}

std::vector<Decimal> decimals(std::initializer_list<const char*> texts)
{
    std::vector<Decimal> values;
    for (const char* text : texts) {
        values.push_back(Decimal::fromString(text));
    }
    return values;
}

} // namespace

TEST(Money, MovesWithinTheBalanceAndRefusesTheRestChangingNothing)
{
    enum Place { annWallet, annCard, bobUsd, bobUsdt };
    struct Case {
        const char* name;
        Place from;
        Place to;
        const char* amount;
        MoveResult result;
        std::vector<Decimal> after; // Ann's wallet, Ann's card, Bob's USD
    };
    const Case cases[] = {
        {"within the balance, to another account", annWallet, bobUsd, "3.25", MoveResult::moved, decimals({"6.75", "1", "3.25"})},
        {"within one account, to its card", annWallet, annCard, "2", MoveResult::moved, decimals({"8", "3", "0"})},
        {"exactly to zero", annWallet, bobUsd, "10", MoveResult::moved, decimals({"0", "1", "10"})},
        {"beyond the balance", annWallet, bobUsd, "10.01", MoveResult::beyondBalance, decimals({"10", "1", "0"})},
        {"from an empty balance", bobUsd, annWallet, "0.01", MoveResult::beyondBalance, decimals({"10", "1", "0"})},
        {"zero", annWallet, bobUsd, "0", MoveResult::notPositive, decimals({"10", "1", "0"})},
        {"negative", annWallet, bobUsd, "-1", MoveResult::notPositive, decimals({"10", "1", "0"})},
        {"not a number", annWallet, bobUsd, "abc", MoveResult::notPositive, decimals({"10", "1", "0"})},
        {"finer than 2 places", annWallet, bobUsd, "0.0000001", MoveResult::tooPrecise, decimals({"10", "1", "0"})},
        {"another currency", annWallet, bobUsdt, "1", MoveResult::currenciesDiffer, decimals({"10", "1", "0"})},
        {"the same balance", annWallet, annWallet, "1", MoveResult::noSuchBalance, decimals({"10", "1", "0"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox sandbox;
        seedBalances(sandbox);
        const BalanceRef places[] = {asset(sandbox, kAnn, "USD"), card(sandbox, kAnn), asset(sandbox, kBob, "USD"),
                                     asset(sandbox, kBob, "USDT")};
        EXPECT_EQ(moveMoney(sandbox.storeForTesting(), places[c.from], places[c.to], Decimal::fromString(c.amount), "test"),
                  c.result);
        EXPECT_EQ(balances(sandbox), c.after);
        EXPECT_EQ(sandbox.assetBalance(kBob, "USDT"), "5");
        EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
    }
}

TEST(Money, TheConservationCheckFindsMoneyThatAppearedOrVanished)
{
    Sandbox sandbox;
    seedBalances(sandbox);
    // Seeds that replace balances record what came and went: the check still holds.
    ASSERT_TRUE(sandbox.setCardBalance(kAnn, 11, "7.5"));
    ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":2,"currency":"USD","decimalPlaces":2,"balance":"4"}])"));
    ASSERT_TRUE(sandbox.setCards(kAnn, "[]"));
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});

    // A balance written past the helper.
    Store& store = sandbox.storeForTesting();
    ASSERT_TRUE(store.execute("UPDATE assets SET balance = '10.01' WHERE currency = 'USD' AND balance = '10.00'"));
    const auto appeared = sandbox.conservationProblems();
    ASSERT_EQ(appeared.size(), 1u);
    EXPECT_NE(appeared[0].find("holds 10.01 but its movements add up to 10"), std::string::npos) << appeared[0];

    // A row holding money deleted past the helper.
    ASSERT_TRUE(store.execute("UPDATE assets SET balance = '10.00' WHERE balance = '10.01'"));
    ASSERT_TRUE(store.execute("DELETE FROM assets WHERE balance = '4'"));
    const auto vanished = sandbox.conservationProblems();
    ASSERT_EQ(vanished.size(), 1u);
    EXPECT_NE(vanished[0].find("is gone with 4"), std::string::npos) << vanished[0];
    ASSERT_TRUE(store.execute("DELETE FROM movements WHERE amount = '4'"));
}

namespace {

// A money request of the test's own, marked `once` as every money row is: "fromAmount" of the
// caller's USD goes to Bob's USD.
class MoneyRequests : public ::testing::Test {
protected:
    void SetUp() override
    {
        port_ = server_.start();
        ASSERT_GT(port_, 0);
        Sandbox& sandbox = server_.sandbox();
        seedBalances(sandbox);
        token_ = sandbox.issueToken(kAnn);
        sandbox.setClockForTesting([this] { return now_.load(); });
        sandbox.addBehaviourForTesting(
            "POST", "/transfers/user",
            {[&sandbox](const ReceivedRequest& request, const std::string& email) {
                 const MoveResult result =
                     moveMoney(sandbox.storeForTesting(), asset(sandbox, email, "USD"), asset(sandbox, kBob, "USD"),
                               Decimal::fromString(request.field("fromAmount").value_or("")), "transfer");
                 return result == MoveResult::moved ? Answer::envelope(200, "", R"({"sent":true})")
                                                    : Answer::envelope(sandbox::kParamError, "refused");
             },
             true, true});
    }
    void TearDown() override { EXPECT_EQ(server_.sandbox().conservationProblems(), std::vector<std::string>{}); }

    Reply transfer(const std::string& amount)
    {
        return roundTrip(port_, formRequest("POST", "/transfers/user", "fromAssetId=1&account=" + std::string(kBob) +
                                                                            "&fromAmount=" + amount,
                                            token_))
            .value_or(Reply{});
    }

    DevServer server_;
    int port_ = 0;
    std::string token_;
    std::atomic<std::int64_t> now_{1'700'000'000'000};
};

} // namespace

TEST_F(MoneyRequests, TheSameRequestTwiceMovesTheMoneyOnceAndGetsTheFirstAnswerAgain)
{
    const Reply first = transfer("4");
    const Reply again = transfer("4");
    EXPECT_EQ(nlohmann::json::parse(first.body)["code"], 200) << first.body;
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(balances(server_.sandbox()), decimals({"6", "1", "4"}));

    // Another body is another request; the same body after the window is a new one too.
    transfer("1");
    EXPECT_EQ(balances(server_.sandbox()), decimals({"5", "1", "5"}));
    now_ += Sandbox::kRepeatWindowMilliseconds;
    transfer("4");
    EXPECT_EQ(balances(server_.sandbox()), decimals({"1", "1", "9"}));

    // A refusal is the first answer too: money that arrives later does not make the repeat pass.
    const Reply refused = transfer("2");
    EXPECT_EQ(nlohmann::json::parse(refused.body)["code"], 401);
    ASSERT_TRUE(server_.sandbox().setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"5"}])"));
    EXPECT_EQ(transfer("2").body, refused.body);
    EXPECT_EQ(server_.sandbox().assetBalance(kAnn, "USD"), "5");
}

// Two clients on loopback spend from one balance at the same moment: the second sees the first's
// result, and the balance never goes below zero.
TEST_F(MoneyRequests, TwoRequestsAtOnceNeverTakeABalanceBelowZero)
{
    auto one = std::async(std::launch::async, [this] { return transfer("6"); });
    auto other = std::async(std::launch::async, [this] { return transfer("6.00"); });
    const int codes = nlohmann::json::parse(one.get().body)["code"].get<int>() +
                      nlohmann::json::parse(other.get().body)["code"].get<int>();
    EXPECT_EQ(codes, 200 + 401) << "one moved, one was refused";
    EXPECT_EQ(balances(server_.sandbox()), decimals({"4", "1", "6"}));
}

// Money in the server peer: the one helper that moves it between two balances, the ledger that
// proves none appeared or vanished, and a money request sent twice that moves it once.
#include "devserver/store/AccountStore.hpp"
#include "devserver/DevServer.hpp"
#include "devserver/store/Money.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxSupport.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/devserver/TestHttp.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <future>
#include <map>
#include <random>
#include <string>

using namespace devserver;
using namespace test_http;

namespace {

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

// No balance passes the largest amount, and no result is rounded: on a balance of 38 nines a
// deposit of 0.000001 or a transfer of 0.5 used to answer success and change nothing on one
// side while the other lost its money.
TEST(Money, NoBalancePassesTheLargestAndNoResultIsRounded)
{
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"999999999999999.99"}])"));
    ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":2,"currency":"USD","decimalPlaces":6,)"
                                        R"("balance":"99999999999999999999999999999999999999"}])"));
    ASSERT_TRUE(sandbox.setAssets("carol@example.com", R"([{"assetId":3,"currency":"USD","decimalPlaces":2,"balance":"10"}])"));
    Store& store = sandbox.storeForTesting();
    const BalanceRef ann = asset(sandbox, kAnn, "USD");
    const BalanceRef bob = asset(sandbox, kBob, "USD");
    const BalanceRef carol = asset(sandbox, "carol@example.com", "USD");
    const Decimal half = Decimal::fromString("0.5");

    struct Case {
        const char* name;
        MoveResult result;
        MoveResult expected;
    };
    for (const Case& c : {
             Case{"past the largest", moveMoney(store, carol, ann, Decimal::fromString("0.02"), "test"),
                  MoveResult::beyondLargest},
             Case{"0.5 into 38 nines", moveMoney(store, carol, bob, half, "test"), MoveResult::inexact},
             Case{"0.5 out of 38 nines", moveMoney(store, bob, carol, half, "test"), MoveResult::inexact},
             Case{"a deposit into 38 nines", bringIn(store, bob, Decimal::fromString("0.000001"), "crypto deposit"),
                  MoveResult::inexact},
             Case{"a withdraw out of 38 nines", sendOut(store, bob, half, "crypto withdraw"), MoveResult::inexact},
             Case{"a deposit past the largest", bringIn(store, ann, Decimal::fromString("0.02"), "crypto deposit"),
                  MoveResult::beyondLargest},
         }) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "999999999999999.99");
    EXPECT_EQ(sandbox.assetBalance(kBob, "USD"), "99999999999999999999999999999999999999");
    EXPECT_EQ(sandbox.assetBalance("carol@example.com", "USD"), "10");

    EXPECT_EQ(moveMoney(store, carol, ann, Decimal::fromString("0.01"), "test"), MoveResult::moved) << "up to the largest";
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "1000000000000000");
    EXPECT_EQ(moveMoney(store, bob, carol, Decimal(1), "test"), MoveResult::moved) << "a whole unit out of 38 nines is exact";
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

TEST(Money, TheConservationCheckFindsConversionsAboveTheRateAndMoneyCrossingTheBorderForNoReason)
{
    Sandbox sandbox;
    seedBalances(sandbox);
    Store& store = sandbox.storeForTesting();
    Decimal credit;
    ASSERT_EQ(exchangeMoney(store, asset(sandbox, kBob, "USDT"), Decimal(2), asset(sandbox, kBob, "USD"),
                            Decimal::fromString("0.9999"), "exchange", credit),
              MoveResult::moved);
    EXPECT_EQ(credit, Decimal::fromString("1.99"));
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});

    // The credit's leg written 1.99 -> 2.01, and its balance with it: the exchange paid out more
    // than 2 at 0.9999.
    ASSERT_TRUE(store.execute("UPDATE movements SET amount = '2.01' WHERE amount = '1.99'"));
    ASSERT_TRUE(store.execute("UPDATE assets SET balance = '2.01' WHERE balance = '1.99'"));
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{"an exchange of 2 at 0.9999 paid out 2.01"});
    ASSERT_TRUE(store.execute("UPDATE movements SET amount = '1.99' WHERE amount = '2.01'"));
    ASSERT_TRUE(store.execute("UPDATE assets SET balance = '1.99' WHERE balance = '2.01'"));

    // Money in from outside for a reason the service has none of: a conversion booked as two
    // crossings of the border, as card top-ups once were.
    ASSERT_EQ(bringIn(store, asset(sandbox, kBob, "USD"), Decimal::fromString("0.01"), "card deposit"), MoveResult::moved);
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{"0.01 crossed the border for \"card deposit\""});
    ASSERT_TRUE(store.execute("UPDATE movements SET note = 'seed' WHERE note = 'card deposit'"));
}

// A long random sequence of moves, conversions and a card's top-ups and withdraws, with money
// coming in and going out: after it each currency's sum over every balance, and what the
// exchange holds of it, differs from the start only by what crossed the border; no conversion
// credits more than its debit at the rate.
TEST(Money, ARandomSequenceOfMovesAndConversionsKeepsEveryCurrencysSum)
{
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"500"},)"
                                        R"({"assetId":2,"currency":"USDT","decimalPlaces":6,"balance":"500"},)"
                                        R"({"assetId":3,"currency":"EUR","decimalPlaces":2,"balance":"500"}])"));
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardAssetId":11,"currency":"USD","decimalPlaces":2,"balance":"0"}])"));
    ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":4,"currency":"USD","decimalPlaces":6,"balance":"500"},)"
                                        R"({"assetId":5,"currency":"USDT","decimalPlaces":6,"balance":"500"}])"));
    Store& store = sandbox.storeForTesting();
    struct Place {
        BalanceRef ref;
        const char* currency;
    };
    const std::vector<Place> places = {{asset(sandbox, kAnn, "USD"), "USD"},   {asset(sandbox, kAnn, "USDT"), "USDT"},
                                       {asset(sandbox, kAnn, "EUR"), "EUR"},   {card(sandbox, kAnn), "USD"},
                                       {asset(sandbox, kBob, "USD"), "USD"},   {asset(sandbox, kBob, "USDT"), "USDT"}};
    const std::map<std::pair<std::string, std::string>, const char*> rates = {
        {{"USD", "USDT"}, "1.0001"}, {{"USDT", "USD"}, "0.9999"}, {{"EUR", "USD"}, "1.0842"},
        {{"USD", "EUR"}, "0.9223"},  {{"EUR", "USDT"}, "1.0838"}, {{"USDT", "EUR"}, "0.9224"}};
    const auto sums = [&] {
        std::map<std::string, Decimal> total;
        for (const Place& place : places) {
            total[place.currency] = total[place.currency] + balanceOf(store, place.ref).value_or(Decimal::notANumber());
        }
        return total;
    };
    std::map<std::string, Decimal> expected = sums();
    std::map<std::string, Decimal> exchangeHolds;
    std::mt19937 random(98); // its outputs are the same everywhere; only they are used, no distribution
    const auto pick = [&](std::uint32_t count) { return static_cast<std::size_t>(random() % count); };
    int moved = 0;
    for (int step = 0; step < 2000; ++step) {
        const Place& from = places[pick(places.size())];
        const Place& to = places[pick(places.size())];
        // Up to 6 decimal places, so that some are finer than a balance keeps.
        const Decimal amount = Decimal(static_cast<std::int64_t>(random() % 5'000'000)) /
                               Decimal::fromString("1e" + std::to_string(pick(7)));
        const std::string kind = pick(10) == 0 ? (pick(2) == 0 ? "in" : "out") : "between";
        MoveResult result = MoveResult::noSuchBalance;
        if (kind == "in") {
            result = bringIn(store, to.ref, amount, "crypto deposit");
            expected[to.currency] = expected[to.currency] + (result == MoveResult::moved ? amount : Decimal());
        } else if (kind == "out") {
            result = sendOut(store, from.ref, amount, "crypto withdraw");
            expected[from.currency] = expected[from.currency] - (result == MoveResult::moved ? amount : Decimal());
        } else if (std::string(from.currency) == to.currency) {
            result = moveMoney(store, from.ref, to.ref, amount, "test");
        } else {
            const Decimal rate = Decimal::fromString(rates.at({from.currency, to.currency}));
            Decimal credit;
            result = exchangeMoney(store, from.ref, amount, to.ref, rate, "exchange", credit);
            if (result == MoveResult::moved) {
                EXPECT_LE(credit, amount * rate) << amount.stringValue() << " at " << rate.stringValue();
                exchangeHolds[from.currency] = exchangeHolds[from.currency] + amount;
                exchangeHolds[to.currency] = exchangeHolds[to.currency] - credit;
            }
        }
        moved += result == MoveResult::moved ? 1 : 0;
    }
    EXPECT_GT(moved, 500) << "the sequence moves money, not only refusals";
    const auto after = sums();
    for (const auto& [currency, sum] : expected) {
        EXPECT_EQ((after.at(currency) + exchangeHolds[currency]).stringValue(), sum.stringValue()) << currency;
    }
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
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

    // Sent with the stamp of the test's first send unless told another.
    Reply transfer(const std::string& amount, const std::string& stamp = std::to_string(kSentAt))
    {
        return roundTrip(port_, formRequest("POST", "/transfers/user", "fromAssetId=1&account=" + std::string(kBob) +
                                                                            "&fromAmount=" + amount,
                                            token_, stamp))
            .value_or(Reply{});
    }

    DevServer server_;
    int port_ = 0;
    std::string token_;
    static constexpr std::int64_t kSentAt = 1'700'000'000'000;
    std::atomic<std::int64_t> now_{kSentAt};
};

} // namespace

TEST_F(MoneyRequests, TheSameRequestTwiceMovesTheMoneyOnceAndGetsTheFirstAnswerAgain)
{
    const Reply first = transfer("4");
    const Reply again = transfer("4");
    EXPECT_EQ(nlohmann::json::parse(first.body)["code"], 200) << first.body;
    EXPECT_EQ(again.body, first.body);
    EXPECT_EQ(balances(server_.sandbox()), decimals({"6", "1", "4"}));

    // Another body is another request; so is the same amount sent anew, with a stamp of its own.
    transfer("1");
    EXPECT_EQ(balances(server_.sandbox()), decimals({"5", "1", "5"}));
    transfer("4", std::to_string(kSentAt + 1));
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

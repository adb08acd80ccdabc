// The peer's deposits and withdrawals between an account's wallet and its cards: what moves,
// at which rate and scale, the card's bill of each, what is refused with nothing moved, which
// repeats count once, and that money never moves without its bill.
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

using devserver::Sandbox;

namespace {

class CardFunding : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"30"},)"
                                            R"({"assetId":2,"currency":"EUR","decimalPlaces":2,"balance":"12.5"}])"));
        ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardAssetId":7,"currency":"USD","decimalPlaces":2,"balance":"5","status":"ACTIVE"},)"
                                           R"({"cardAssetId":8,"currency":"USD","decimalPlaces":2,"balance":"5","status":"LOCKED"}])"));
        ASSERT_TRUE(sandbox.setCards(kBob, R"([{"cardAssetId":9,"currency":"USD","decimalPlaces":2,"balance":"5","status":"ACTIVE"}])"));
        ASSERT_TRUE(sandbox.setCurrencyRates(R"([{"currencyFrom":"EUR","currencyTo":"USD","value":"1.0833"},)"
                                             R"({"currencyFrom":"USD","currencyTo":"EUR","value":"0.92"}])"));
        token = sandbox.issueToken(kAnn);
    }
    void TearDown() override { EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{}); }

    // The envelope of one request; `body` stands for the enciphered body as it came (its stamp).
    nlohmann::json send(const std::string& path, std::vector<std::pair<std::string, std::string>> fields,
                        const std::string& body = "")
    {
        ReceivedRequest request;
        request.method = "POST";
        request.path = path;
        request.headers = {{"Authorization", "Bearer " + token}};
        std::string plain;
        for (const auto& [key, value] : fields) {
            plain += (plain.empty() ? "" : "&") + key + "=" + value;
        }
        request.plainText = plain;
        request.fields = std::move(fields);
        request.body = std::make_shared<const std::string>(body.empty() ? plain + "&stamp=" + std::to_string(++stamps) : body);
        return nlohmann::json::parse(sandbox.answer(request)->body);
    }
    nlohmann::json deposit(const std::string& card, const std::string& amount, const std::string& asset,
                           const std::string& body = "")
    {
        return send("/cardAsset/deposit", {{"cardAssetId", card}, {"fromAmount", amount}, {"fromAssetId", asset}}, body);
    }
    nlohmann::json withdraw(const std::string& card, const std::string& amount, const std::string& asset)
    {
        return send("/cardAsset/withdraw", {{"cardAssetId", card}, {"fromAmount", amount}, {"toAssetId", asset}});
    }
    // Card 7's bills, newest first, as "title amount status".
    std::vector<std::string> bills()
    {
        std::vector<std::string> lines;
        for (const auto& bill : nlohmann::json::parse(sandbox.cardBills(kAnn, 7))) {
            lines.push_back(bill["title"].get<std::string>() + " " + bill["amount"].get<std::string>() + " " +
                            bill["status"].get<std::string>());
        }
        return lines;
    }
    std::vector<std::string> balances()
    {
        return {sandbox.assetBalance(kAnn, "USD").value_or("-"), sandbox.assetBalance(kAnn, "EUR").value_or("-"),
                sandbox.cardBalance(kAnn, 7).value_or("-")};
    }

    Sandbox sandbox;
    std::string token;
    int stamps = 0;
};

TEST_F(CardFunding, DepositAndWithdrawMoveTheAmountAndItsConversionRoundedToTheTarget)
{
    constexpr std::int64_t now = 1'750'000'000'000;
    sandbox.setClockForTesting([] { return now; });
    auto answer = deposit("7", "10", "1");
    EXPECT_EQ(answer["code"], 200);
    EXPECT_EQ(answer["data"], nlohmann::json({{"amount", "10"}, {"currency", "USD"}, {"status", "SUCCESS"}}));
    EXPECT_EQ(balances(), (std::vector<std::string>{"20", "12.5", "15"}));

    // EUR to USD at 1.0833: 3.25 -> 3.520725, rounded down to the card's 2 places.
    answer = deposit("7", "3.25", "2");
    EXPECT_EQ(answer["data"]["amount"], "3.52");
    EXPECT_EQ(balances(), (std::vector<std::string>{"20", "9.25", "18.52"}));

    // Back: USD to EUR at 0.92: 10.01 -> 9.2092, rounded down: the service never pays out the
    // fraction of a cent it did not receive.
    answer = withdraw("7", "10.01", "2");
    EXPECT_EQ(answer["data"], nlohmann::json({{"amount", "9.2"}, {"currency", "EUR"}, {"status", "SUCCESS"}}));
    EXPECT_EQ(balances(), (std::vector<std::string>{"20", "18.45", "8.51"}));
    EXPECT_EQ(bills(), (std::vector<std::string>{"Withdraw -10.01 SUCCESS", "Deposit 3.52 SUCCESS", "Deposit 10 SUCCESS"}))
        << "the card's side of each, in the card's currency, newest first";
    const auto bill = nlohmann::json::parse(sandbox.cardBills(kAnn, 7)).at(0);
    EXPECT_EQ(bill["currency"], "USD");
    EXPECT_EQ(bill["decimalPlaces"], 2);
    EXPECT_EQ(bill["time"], now);
}

// A cancelled card's money goes back to the wallet in the cancellation: to the asset that last
// topped it up, converted and rounded down to that asset's places, else to the asset of the
// card's currency. The card's bill and the asset's fund flow show it; a card whose money no asset
// can take is not cancelled.
TEST_F(CardFunding, CancellingACardTakesItsBalanceBackToTheWallet)
{
    constexpr std::int64_t now = 1'750'000'000'000; // June 2025
    sandbox.setClockForTesting([] { return now; });
    ASSERT_TRUE(sandbox.setCards(
        kAnn, R"([{"cardId":70,"cardAssetId":7,"currency":"USD","decimalPlaces":2,"balance":"5.55","status":"ACTIVE"},)"
              R"({"cardId":80,"cardAssetId":8,"currency":"USD","decimalPlaces":2,"balance":"5","status":"LOCKED"},)"
              R"({"cardId":60,"cardAssetId":6,"currency":"USD","decimalPlaces":2,"balance":"0","status":"ACTIVE"}])"));
    // EUR to USD at 1.0833: 10 -> 10.833 -> 10.83 on the card, which now holds 16.38.
    ASSERT_EQ(deposit("7", "10", "2")["data"]["amount"], "10.83");
    const auto cancel = [&](const char* cardId, const char* reason) {
        sandbox.proveSession(token); // the e-mail code the app's sheet verifies first
        return send("/card/cancelCard", {{"cardId", cardId}, {"reason", reason}});
    };
    const auto statusOf = [&](std::int64_t cardId) {
        for (const auto& card : nlohmann::json::parse(sandbox.cards(kAnn))) {
            if (card["cardId"] == cardId) return card["status"].get<std::string>();
        }
        return std::string("none");
    };

    // Back to the EUR asset at 0.92: 16.38 -> 15.0696 -> 15.06 (down: the service pays out no
    // fraction it did not receive).
    EXPECT_EQ(cancel("70", "LOST")["code"], 200);
    EXPECT_EQ(statusOf(70), "CANCELED");
    EXPECT_EQ(balances(), (std::vector<std::string>{"30", "17.56", "0"}));
    EXPECT_EQ(bills().front(), "Card cancelled -16.38 SUCCESS");
    const auto flows = nlohmann::json::parse(sandbox.fundFlows().page(kAnn, 2, "2025-06", "ALL"))["list"];
    ASSERT_FALSE(flows.empty());
    EXPECT_EQ(flows[0]["title"], "Card cancelled");
    EXPECT_EQ(flows[0]["amount"], "15.06");
    EXPECT_EQ(flows[0]["amountRemain"], "17.56");
    EXPECT_EQ(cancel("70", "STOLEN")["code"], 401) << "once cancelled, nothing more moves";
    EXPECT_EQ(balances(), (std::vector<std::string>{"30", "17.56", "0"}));

    // Never topped up here: to the USD asset, as it is.
    EXPECT_EQ(cancel("80", "LOST")["code"], 200);
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "35");
    EXPECT_EQ(sandbox.cardBalance(kAnn, 8), "0");
    // Nothing on it: nothing moves, no record.
    EXPECT_EQ(cancel("60", "LOST")["code"], 200);
    EXPECT_EQ(sandbox.cardBills(kAnn, 6), "[]");

    // Bob's card holds money and Bob has no wallet asset: it stays as it is.
    ASSERT_TRUE(sandbox.setCards(kBob, R"([{"cardId":90,"cardAssetId":9,"currency":"USD","decimalPlaces":2,"balance":"5","status":"ACTIVE"}])"));
    token = sandbox.issueToken(kBob);
    const auto refused = cancel("90", "LOST");
    EXPECT_EQ(refused["code"], 401);
    EXPECT_EQ(refused["msg"], "The card still holds money and no wallet asset can take it back");
    EXPECT_EQ(sandbox.cardBalance(kBob, 9), "5");
    EXPECT_EQ(nlohmann::json::parse(sandbox.cards(kBob))[0]["status"], "ACTIVE");
}

TEST_F(CardFunding, RefusalsMoveNothing)
{
    struct Case {
        const char* what;
        const char* path;
        const char* card;
        const char* amount;
        const char* asset;
        int code;
    };
    for (const Case& c : std::vector<Case>{
             {"another account's card", "/cardAsset/deposit", "9", "1", "1", 401},
             {"a LOCKED card", "/cardAsset/deposit", "8", "1", "1", 401},
             {"an unknown asset", "/cardAsset/deposit", "7", "1", "5", 401},
             {"zero", "/cardAsset/deposit", "7", "0", "1", 401},
             {"no number", "/cardAsset/deposit", "7", "1a", "1", 401},
             {"negative", "/cardAsset/withdraw", "7", "-1", "1", 401},
             {"finer than the balance keeps", "/cardAsset/deposit", "7", "0.001", "1", 401},
             {"above the asset's balance", "/cardAsset/deposit", "7", "30.01", "1", 803},
             {"above the card's balance", "/cardAsset/withdraw", "7", "5.01", "1", 803},
         }) {
        SCOPED_TRACE(c.what);
        const std::string assetKey = std::string(c.path) == "/cardAsset/deposit" ? "fromAssetId" : "toAssetId";
        const auto answer = send(c.path, {{"cardAssetId", c.card}, {"fromAmount", c.amount}, {assetKey, c.asset}});
        EXPECT_EQ(answer["code"], c.code);
        EXPECT_FALSE(answer["msg"].get<std::string>().empty());
        EXPECT_EQ(balances(), (std::vector<std::string>{"30", "12.5", "5"}));
    }
    EXPECT_EQ(deposit("7", "30.01", "1")["msg"], "Insufficient balance");
    EXPECT_EQ(bills(), std::vector<std::string>{}) << "a refusal leaves no bill";
}

// Within one currency nothing is converted, so nothing is rounded: an amount the receiving
// balance cannot hold exactly is refused, as is an amount of more digits than a decimal holds
// and one that converts to less than a cent.
TEST_F(CardFunding, AnAmountTheOtherSideCannotHoldExactlyIsRefusedNotRounded)
{
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":6,"balance":"1000"},)"
                                        R"({"assetId":2,"currency":"EUR","decimalPlaces":2,"balance":"12.5"}])"));
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardAssetId":7,"currency":"USD","decimalPlaces":2,"balance":"5","status":"ACTIVE"},)"
                                       R"({"cardAssetId":8,"currency":"USD","decimalPlaces":0,"balance":"0","status":"ACTIVE"}])"));
    struct Case {
        const char* what;
        const char* card;
        const char* amount;
        const char* asset;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {"half a cent into a card of cents", "7", "0.005", "1", "The amount has too many decimal places"},
             {"a fraction into a card of whole dollars", "8", "533.3", "1", "The amount has too many decimal places"},
             {"more digits than a decimal holds", "7", "1.000000000000000000000000000000000000001", "1",
              "The amount has more digits than can be held"},
             {"finer than the paying asset keeps", "7", "0.001", "2", "The amount has too many decimal places"},
         }) {
        SCOPED_TRACE(c.what);
        const auto answer = deposit(c.card, c.amount, c.asset);
        EXPECT_EQ(answer["code"], 401);
        EXPECT_EQ(answer["msg"], c.message);
        EXPECT_EQ(balances(), (std::vector<std::string>{"1000", "12.5", "5"}));
    }
    ASSERT_TRUE(sandbox.setCurrencyRates(R"([{"currencyFrom":"EUR","currencyTo":"USD","value":"0.001"}])"));
    EXPECT_EQ(deposit("7", "1", "2")["msg"], "The amount converts to zero at this rate");
    EXPECT_EQ(deposit("8", "533", "1")["code"], 200) << "whole dollars fit";
    EXPECT_EQ(sandbox.cardBalance(kAnn, 8), "533");
}

// The probe's cycle: tiny top-ups of USDT into a USD card and withdraws back. Rounding the
// credit to the nearest cent paid out a cent for 0.006 USDT; rounded down, a top-up that comes to
// less than a cent is refused, and no cycle leaves the owner richer.
TEST_F(CardFunding, TopUpAndWithdrawCyclesNeverMakeMoney)
{
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":3,"currency":"USDT","decimalPlaces":6,"balance":"10"}])"));
    ASSERT_TRUE(sandbox.setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"1.0001"},)"
                                         R"({"currencyFrom":"USDT","currencyTo":"USD","value":"0.9999"}])"));
    for (int cycle = 0; cycle < 30; ++cycle) {
        SCOPED_TRACE(cycle);
        EXPECT_EQ(deposit("7", "0.006", "3")["msg"], "The amount converts to zero at this rate");
        const auto topUp = deposit("7", "0.016", "3"); // 0.0159984 USD
        ASSERT_EQ(topUp["data"]["amount"], "0.01");
        ASSERT_EQ(withdraw("7", "0.01", "3")["data"]["amount"], "0.010001");
    }
    EXPECT_EQ(sandbox.cardBalance(kAnn, 7), "5");
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USDT"), "9.82003") << "10 - 30 x (0.016 - 0.010001)";
}

// A card is activated by its first top-up: the app's deposit onto a PENDING_ACTIVATION card, or
// the activation call by card id. Both move the money with its bill and make the card ACTIVE;
// a card in any other status is refused with nothing moved.
TEST_F(CardFunding, TheFirstTopUpActivatesACardAwaitingActivation)
{
    ASSERT_TRUE(sandbox.setCards(
        kAnn, R"([{"cardId":1,"cardAssetId":7,"currency":"USD","decimalPlaces":2,"balance":"5","status":"ACTIVE"},)"
              R"({"cardId":3,"cardAssetId":10,"currency":"USD","decimalPlaces":2,"balance":"0","status":"PENDING_ACTIVATION"},)"
              R"({"cardId":4,"cardAssetId":11,"currency":"USD","decimalPlaces":2,"balance":"0","status":"PENDING_DELIVERY"},)"
              R"({"cardId":5,"cardAssetId":12,"currency":"USD","decimalPlaces":2,"balance":"0","status":"PENDING_ACTIVATION"},)"
              R"({"cardId":6,"cardAssetId":13,"currency":"USD","decimalPlaces":2,"balance":"0","status":"PENDING_ACTIVATION"}])"));
    const auto activate = [&](const std::string& cardId, const std::string& amount, const std::string& asset) {
        return send("/card/active", {{"cardId", cardId}, {"fromAmount", amount}, {"fromAssetId", asset}});
    };
    const auto statuses = [&] {
        std::vector<std::string> list;
        for (const auto& card : nlohmann::json::parse(sandbox.cards(kAnn))) {
            list.push_back(card["status"].get<std::string>() + " " + card["balance"].get<std::string>());
        }
        return list;
    };

    EXPECT_EQ(deposit("10", "5", "1")["code"], 200);
    // EUR to USD at 1.0833: 2 -> 2.1666 -> 2.16.
    EXPECT_EQ(activate("5", "2", "2")["data"], nlohmann::json({{"amount", "2.16"}, {"currency", "USD"}, {"status", "SUCCESS"}}));
    EXPECT_EQ(statuses(), (std::vector<std::string>{"ACTIVE 5", "ACTIVE 5", "PENDING_DELIVERY 0", "ACTIVE 2.16",
                                               "PENDING_ACTIVATION 0"}));
    EXPECT_EQ(nlohmann::json::parse(sandbox.cardBills(kAnn, 12)).at(0)["title"], "Activation");

    struct Case {
        const char* what;
        nlohmann::json answer;
    };
    for (const Case& c : std::vector<Case>{
             {"activation of a card already active", activate("3", "1", "1")},
             {"activation of a card not yet delivered", activate("4", "1", "1")},
             {"activation of a card that is none of the account's", activate("9", "1", "1")},
             {"a deposit onto a card not yet delivered", deposit("11", "1", "1")},
             {"activation beyond the asset's balance", activate("6", "100", "1")},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(c.answer["code"], 200);
        EXPECT_FALSE(c.answer["msg"].get<std::string>().empty());
    }
    EXPECT_EQ(statuses(), (std::vector<std::string>{"ACTIVE 5", "ACTIVE 5", "PENDING_DELIVERY 0", "ACTIVE 2.16",
                                               "PENDING_ACTIVATION 0"}));
    EXPECT_EQ(balances(), (std::vector<std::string>{"25", "10.5", "5"}));
}

// The app stamps every send anew: the same bytes again are a retry, a new stamp a new deposit.
TEST_F(CardFunding, OnlyTheSameBytesCountOnce)
{
    const auto first = deposit("7", "2", "1", "data=same&stamp=1");
    EXPECT_EQ(deposit("7", "2", "1", "data=same&stamp=1"), first);
    EXPECT_EQ(balances(), (std::vector<std::string>{"28", "12.5", "7"}));
    deposit("7", "2", "1", "data=same&stamp=2");
    EXPECT_EQ(balances(), (std::vector<std::string>{"26", "12.5", "9"}));
    EXPECT_EQ(bills().size(), 2u) << "one bill per deposit, none for the retry";
}

// The movement and its bill are one change: when the bill cannot be written (a full disk, a
// store that refuses), the request moves nothing, and a retry of the same bytes later moves once.
TEST_F(CardFunding, MoneyNeverMovesWithoutItsBill)
{
    auto& store = sandbox.storeForTesting();
    ASSERT_TRUE(store.execute("CREATE TRIGGER refuse_bills BEFORE INSERT ON card_bills BEGIN "
                              "SELECT RAISE(ABORT, 'disk full'); END"));
    for (const auto& answer : {deposit("7", "4", "1", "data=a&stamp=1"), withdraw("7", "1", "1")}) {
        EXPECT_NE(answer["code"], 200) << answer;
    }
    EXPECT_EQ(balances(), (std::vector<std::string>{"30", "12.5", "5"}));
    EXPECT_EQ(bills(), std::vector<std::string>{});

    ASSERT_TRUE(store.execute("DROP TRIGGER refuse_bills"));
    EXPECT_EQ(deposit("7", "4", "1", "data=a&stamp=1")["code"], 200) << "the failed try left no answer to repeat";
    EXPECT_EQ(balances(), (std::vector<std::string>{"26", "12.5", "9"}));
    EXPECT_EQ(bills(), std::vector<std::string>{"Deposit 4 SUCCESS"});
}

} // namespace

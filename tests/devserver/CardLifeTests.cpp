// A card's life on the peer, from the application to its first top-up: the operator issues and
// delivers it, the person signs for it and activates it; what the card list, the card's detail,
// its progress and its card data show at each step; what the operator's moves refuse.
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace devserver {
namespace {

// Plays both sides of a card's life against one Sandbox per test: the person's requests go through
// call(), the operator's moves through operatorCommand(), and both act on the same cards. The main
// test must keep its order, since each step starts from the status the last one left:
// PENDING_ISSUE, PENDING_DELIVERY, ARRIVED, PENDING_ACTIVATION, ACTIVE. The clock stands still at
// this constant, so the card's expiry can be compared with fixed text. After each test, TearDown
// expects the sandbox to report no conservation problems.
constexpr std::int64_t kCardLifeNow = 1'750'000'000'000; // June 2025

class CardLife : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([] { return kCardLifeNow; });
        // The 50 USD here pay for the later top-up of 20, which is why the first test ends with
        // 30.
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"50"}])"));
        ASSERT_TRUE(sandbox.setCardProducts(
            R"([{"id":4,"name":"Blue","type":"PHYSICAL","currency":"USD","decimalPlaces":2,"network":"VISA"}])"));
        token = sandbox.issueToken(kAnn);
    }
    void TearDown() override { EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{}); }

    nlohmann::json call(const std::string& method, const std::string& path, ReceivedRequest::Pairs fields,
                        ReceivedRequest::Pairs query = {})
    {
        // With the clock standing still the repeat window never passes, so two status() calls with
        // equal fields could get the first answer again; the growing stamp keeps them apart.
        fields.push_back({"stamp", std::to_string(++stamps)}); // each send is a new one
        return callSandbox(sandbox, method, path, token, std::move(fields), std::move(query));
    }
    std::string status()
    {
        // "-" stands for a data object without a status. If the answer has no data object at all,
        // value() throws and the test fails there.
        return call("POST", "/card/cardProgress", {{"cardId", "1"}})["data"].value("status", "-");
    }

    Sandbox sandbox;
    std::string token;
    int stamps = 0;
};

TEST_F(CardLife, FromTheApplicationToTheFirstTopUp)
{
    // categoryId 4 is the product seeded in SetUp and payAssetId 1 the USD asset; the zero fee
    // leaves the 50 whole.
    ASSERT_EQ(call("POST", "/card/apply", {{"categoryId", "4"}, {"payAssetId", "1"}, {"issuingFee", "0"},
                                           {"embossedName", "Ann Lee"}})["code"],
              200);
    EXPECT_EQ(status(), "PENDING_ISSUE");
    EXPECT_EQ(call("GET", "/card/cvv", {}, {{"cardId", "1"}})["code"], 401) << "no card data before it is made";

    EXPECT_EQ(sandbox.operatorCommand("issue ann@example.com"), "issued card 1 of ann@example.com (ending 0010): PENDING_DELIVERY");
    const auto detail = call("GET", "/card/detail", {}, {{"cardId", "1"}})["data"];
    EXPECT_EQ(detail["status"], "PENDING_DELIVERY");
    EXPECT_EQ(detail["cardNumber"], "423648******0010") << "masked: the whole number is the card data's";
    EXPECT_EQ(detail["last4"], "0010");
    EXPECT_EQ(detail["cardHolder"], "ANN LEE") << "the embossed name";
    // The detail above was read without this proof; the card data below are asked for only after
    // it.
    sandbox.proveSession(token); // the e-mail code the app's sheet verifies first
    const auto data = call("GET", "/card/cvv", {}, {{"cardId", "1"}})["data"];
    // The check digit works out by the Luhn rule: doubling every second digit from the right gives
    // 24, the other digits add 16, and 40 divides by ten.
    EXPECT_EQ(data["cardNumber"], "4236480000000010") << "VISA's leading 4, a valid check digit";
    // Expiry is three years after the fixed clock: June 2025 gives 06 and 2028.
    EXPECT_EQ(data["expireMonth"], "06");
    EXPECT_EQ(data["expireYear"], "2028");
    EXPECT_EQ(data["cardCvv"].get<std::string>().size(), 3u);

    EXPECT_EQ(sandbox.operatorCommand("deliver ann@example.com"), "delivered card 1 of ann@example.com: ARRIVED");
    EXPECT_EQ(status(), "ARRIVED");
    EXPECT_EQ(call("POST", "/card/deliverySign", {{"cardId", "1"}})["code"], 200);
    EXPECT_EQ(status(), "PENDING_ACTIVATION");
    // No separate activation request is sent: the first top-up itself takes the card from
    // PENDING_ACTIVATION to ACTIVE, and moves 20 from the asset to the card.
    EXPECT_EQ(call("POST", "/cardAsset/deposit", {{"cardAssetId", "1"}, {"fromAmount", "20"}, {"fromAssetId", "1"}})["code"],
              200);
    EXPECT_EQ(status(), "ACTIVE");
    EXPECT_EQ(call("GET", "/card/detail", {}, {{"cardId", "1"}})["data"]["balance"], "20");
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "30");
}

TEST_F(CardLife, TheOperatorsMovesRefuseWhatIsNotWaitingAndChangeNothing)
{
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":1,"cardAssetId":1,"status":"ACTIVE"},)"
                                       R"({"cardId":2,"cardAssetId":2,"status":"DELIVERING"}])"));
    // Bob has an account but no card, so his case meets the card refusal and not the one for an
    // unknown account.
    sandbox.addAccount("bob@example.com", "pw");
    // The cases share one sandbox and run in order: the first "deliver ann" moves card 2 from
    // DELIVERING to ARRIVED, so the same line right after it finds nothing on its way.
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"issue ann@example.com", "error: no card of ann@example.com waits to be issued"},
        {"issue nobody@example.com", "error: no account nobody@example.com"},
        {"deliver bob@example.com", "error: no card of bob@example.com is on its way"},
        {"deliver ann@example.com", "delivered card 2 of ann@example.com: ARRIVED"},
        {"deliver ann@example.com", "error: no card of ann@example.com is on its way"},
        {"issue", "error: usage: issue EMAIL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sandbox.operatorCommand(c.line), c.answer) << c.line;
    }
    std::vector<std::string> statuses;
    for (const auto& card : nlohmann::json::parse(sandbox.cards(kAnn))) {
        statuses.push_back(card["status"]);
    }
    // Only card 2 has moved, by the one delivery that was accepted; card 1 is as seeded.
    EXPECT_EQ(statuses, (std::vector<std::string>{"ACTIVE", "ARRIVED"}));
    EXPECT_FALSE(sandbox.hasAccount("nobody@example.com"));
}

// The detail and the progress answer the account's own cards only.
TEST_F(CardLife, AnotherAccountsCardIsNotFound)
{
    ASSERT_TRUE(sandbox.setCards("bob@example.com", R"([{"cardId":7,"cardAssetId":7,"status":"ACTIVE"}])"));
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":1,"cardAssetId":1,"status":"ACTIVE","name":"Blue"}])"));
    // Bob's card, a card that does not exist and an empty id all get the same code, so it does not
    // tell whether another account holds the card.
    for (const char* cardId : {"7", "99", ""}) {
        EXPECT_EQ(call("GET", "/card/detail", {}, {{"cardId", cardId}})["code"], 401) << cardId;
        EXPECT_EQ(call("POST", "/card/cardProgress", {{"cardId", cardId}})["code"], 401) << cardId;
    }
    // Ann's own card answers on both routes, which shows that the refusals above come from the
    // card id and not from the token or the path.
    EXPECT_EQ(call("GET", "/card/detail", {}, {{"cardId", "1"}})["data"]["name"], "Blue");
    // The whole object is compared, so an added key would fail here; the id comes back as a number
    // though it was sent as text.
    EXPECT_EQ(call("POST", "/card/cardProgress", {{"cardId", "1"}})["data"],
              nlohmann::json({{"cardId", 1}, {"status", "ACTIVE"}}));
}

} // namespace
} // namespace devserver

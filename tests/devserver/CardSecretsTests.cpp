// The peer's card secrets: the card data a signed-in account reads for its own cards, kept
// apart from the card list, and what the app reports back after fetching them elsewhere.
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <string>

using devserver::Sandbox;

namespace {

// Checks who may read and write a card's secret data and PIN, and that these stay out of the card
// list. The fixture holds three cards that the tests tell apart by id: 12 is Ann's, active and
// with card data; 13 is Ann's, locked and without data; 20 is Bob's. Requests go through send(),
// which signs in and proves the session each time, so refusals come from the card or the values;
// the last test builds its own requests because it needs a session without that proof. Results are
// checked both in the answer and in what the sandbox stores, so a refusal that still wrote
// something would be found.
class CardSecrets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Card 13 has no decimalPlaces on purpose: its card data answer shows 0 for it.
        ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":12,"cardAssetId":112,"balance":"100.00","decimalPlaces":2,)"
                                           R"("status":"ACTIVE"},{"cardId":13,"cardAssetId":113,"balance":"7.5",)"
                                           R"("status":"LOCKED"}])"));
        ASSERT_TRUE(sandbox.setCards(kBob, R"([{"cardId":20,"cardAssetId":120,"balance":"1","status":"ACTIVE"}])"));
        // Only card 12 gets a record, which leaves card 13 as the case of an own card with no data
        // to show.
        ASSERT_TRUE(sandbox.setCardData(kAnn, 12,
                                        R"({"cardHolder":"ANN LEE","cardNumber":"4000123412341234","cardCvv":"731",)"
                                        R"("expireMonth":"05","expireYear":"2027","decimalPlaces":2})"));
    }

    nlohmann::json send(const std::string& method, const std::string& path, ReceivedRequest::Pairs values,
                        const std::string& email = kAnn)
    {
        ReceivedRequest request;
        request.method = method;
        request.path = path;
        (method == "GET" ? request.query : request.fields) = std::move(values);
        // A new token for each request, for the account named, so one test can act as Ann and as
        // Bob without keeping sessions.
        const std::string token = sandbox.issueToken(email);
        sandbox.proveSession(token); // the e-mail code the app's sheet verifies first
        request.headers = {{"Authorization", "Bearer " + token}};
        return nlohmann::json::parse(sandbox.answer(request)->body);
    }
    nlohmann::json cvv(const std::string& cardId, const std::string& email = kAnn)
    {
        return send("GET", "/card/cvv", {{"cardId", cardId}}, email);
    }
    nlohmann::json update(const std::string& cardId, const std::string& number, const std::string& code,
                          const std::string& email = kAnn)
    {
        // The expiry is always 11/2031, unlike the seeded 05/2027, so a written expiry can be told
        // from an old one.
        return send("POST", "/card/cvv/update",
                    {{"cardId", cardId}, {"cardNumber", number}, {"cvv", code}, {"expireMonth", "11"}, {"expireYear", "2031"}},
                    email);
    }

    Sandbox sandbox;
};

TEST_F(CardSecrets, AnOrdinaryCardAnswersItsDataWithTheCardsBalanceAndTheListNeverCarriesThem)
{
    const auto answer = cvv("12");
    EXPECT_EQ(answer["code"], 200);
    // The answer joins two sources: the balance comes from the card in the list, the holder,
    // number, code and expiry from the separate record. Comparing the whole object also fails on
    // any extra key.
    EXPECT_EQ(answer["data"], (nlohmann::json{{"balance", "100.00"},
                                              {"decimalPlaces", 2},
                                              {"cardHolder", "ANN LEE"},
                                              {"cardNumber", "4000123412341234"},
                                              {"cardCvv", "731"},
                                              {"expireMonth", "05"},
                                              {"expireYear", "2027"}}));
    const std::string list = sandbox.cards(kAnn);
    // The list is searched as plain text, for the value and for the key, so the code would be
    // found under another name too.
    EXPECT_EQ(list.find("731"), std::string::npos) << list;
    EXPECT_EQ(list.find("cardCvv"), std::string::npos) << list;
}

TEST_F(CardSecrets, AFetchedChannelAnswersItsAddressInsteadOfTheData)
{
    // This record has no number or code, only the address to fetch them from, and the answer
    // passes on the channel and the address beside the card's balance.
    ASSERT_TRUE(sandbox.setCardData(kAnn, 13,
                                    R"({"cardHolder":"ANN LEE","channel":"UTGL","url":"https://cards.example/d/13"})"));
    EXPECT_EQ(cvv("13")["data"], (nlohmann::json{{"balance", "7.5"},
                                                 {"decimalPlaces", 0},
                                                 {"cardHolder", "ANN LEE"},
                                                 {"channel", "UTGL"},
                                                 {"url", "https://cards.example/d/13"}}));
    // Another channel (letter case included) is no fetched one: its data come with it.
    ASSERT_TRUE(sandbox.setCardData(kAnn, 13, R"({"cardNumber":"5","cardCvv":"1","channel":"utgl","url":"https://x"})"));
    // The channel name is compared exactly: "utgl" is not "UTGL", so the number is answered from
    // the record.
    const auto data = cvv("13")["data"];
    EXPECT_EQ(data["cardNumber"], "5");
    EXPECT_EQ(data["channel"], "utgl");
}

TEST_F(CardSecrets, OnlyTheAccountsOwnCardWithARecordIsAnswered)
{
    struct Case {
        const char* cardId;
        const char* email;
        const char* msg;
    };
    // The first four get one and the same message, so a card of another account looks like a card
    // that does not exist. Card 13 is Ann's own, so she may be told that only its data are
    // lacking.
    for (const auto& c : {Case{"20", kAnn, "Card not found"}, Case{"12", kBob, "Card not found"},
                          Case{"99", kAnn, "Card not found"}, Case{"", kAnn, "Card not found"},
                          Case{"13", kAnn, "Card data not available"}}) {
        SCOPED_TRACE(std::string(c.cardId) + " for " + c.email);
        const auto answer = cvv(c.cardId, c.email);
        EXPECT_EQ(answer["code"], 401);
        EXPECT_EQ(answer["msg"], c.msg);
    }
    // Writing follows the same ownership rule as reading, and Bob's card still has no record
    // afterwards.
    EXPECT_EQ(update("20", "1", "2")["code"], 401) << "another account's card";
    EXPECT_EQ(sandbox.cardData(kBob, 20), "") << "nothing written to it";
}

TEST_F(CardSecrets, AnUpdateWritesTheFiveKeysOnceAndNeverBlanksTheRecord)
{
    ASSERT_TRUE(sandbox.setCardData(kAnn, 13, R"({"cardHolder":"ANN LEE","channel":"UTGL","url":"https://x/13"})"));
    // The update is merged into the record: the holder, channel and address stay, and the
    // request's cvv is stored as cardCvv. The code remains text, so 052 keeps its leading zero.
    EXPECT_EQ(update("13", "4111222233334444", "052")["code"], 200);
    const std::string after = R"({"cardCvv":"052","cardHolder":"ANN LEE","cardNumber":"4111222233334444",)"
                              R"("channel":"UTGL","expireMonth":"11","expireYear":"2031","url":"https://x/13"})";
    // Both sides are parsed before comparing, so the order of keys and the spacing in the stored
    // text do not matter.
    EXPECT_EQ(nlohmann::json::parse(sandbox.cardData(kAnn, 13)), nlohmann::json::parse(after));
    EXPECT_EQ(update("13", "4111222233334444", "052")["code"], 200);
    EXPECT_EQ(nlohmann::json::parse(sandbox.cardData(kAnn, 13)), nlohmann::json::parse(after)) << "the same again";

    // A blank number or a blank code refuses the whole update; the other values sent with it are
    // not written either.
    EXPECT_EQ(update("13", "", "052")["code"], 401);
    EXPECT_EQ(update("13", "4111222233334444", "")["code"], 401);
    EXPECT_EQ(nlohmann::json::parse(sandbox.cardData(kAnn, 13)), nlohmann::json::parse(after)) << "refusals write nothing";
}

TEST_F(CardSecrets, SeedsRefuseUnknownKeysAndOtherAccountsCards)
{
    // One seed for each rule: a key that is not known, a number given as text, an array in place
    // of an object, and a card that is not the account's.
    EXPECT_FALSE(sandbox.setCardData(kAnn, 12, R"({"pin":"1234"})"));
    EXPECT_FALSE(sandbox.setCardData(kAnn, 12, R"({"decimalPlaces":"2"})"));
    EXPECT_FALSE(sandbox.setCardData(kAnn, 12, R"([])"));
    EXPECT_FALSE(sandbox.setCardData(kAnn, 20, R"({"cardCvv":"1"})"));
    // Three of the refused seeds were aimed at card 12, so its old code shows that none of them
    // replaced the record.
    EXPECT_EQ(nlohmann::json::parse(sandbox.cardData(kAnn, 12))["cardCvv"], "731") << "as it was";
}

TEST_F(CardSecrets, APINIsSetOnlyForTheAccountsActiveCardAsSixDigitsAndKeptAsADigest)
{
    const auto changePIN = [&](const std::string& cardId, const std::string& pin, const std::string& email = kAnn) {
        return send("POST", "/card/changePIN", {{"cardId", cardId}, {"pin", pin}}, email);
    };
    EXPECT_EQ(changePIN("12", "246810")["code"], 200);
    // The PIN cannot be read back, so the test can only ask whether a guess matches; the near miss
    // 246811 shows that the match is not given to any six digits.
    EXPECT_TRUE(sandbox.isCardPIN(kAnn, 12, "246810"));
    EXPECT_FALSE(sandbox.isCardPIN(kAnn, 12, "246811"));
    EXPECT_EQ(changePIN("12", "246810")["code"], 200) << "the same again";
    EXPECT_TRUE(sandbox.isCardPIN(kAnn, 12, "246810"));
    // The PIN and the card data belong to the same card, and setting one must not overwrite the
    // other.
    EXPECT_EQ(nlohmann::json::parse(sandbox.cardData(kAnn, 12))["cardCvv"], "731") << "the card data stay";

    struct Case {
        const char* cardId;
        const char* pin;
        const char* email;
        const char* msg;
    };
    // The first four break the PIN's form on a card that would accept one: five digits, seven, a
    // letter, none. The others send a well-formed PIN, so only the card's status or its owner can
    // be the reason.
    for (const auto& c : {Case{"12", "24681", kAnn, "The PIN must be 6 digits"},
                          Case{"12", "2468100", kAnn, "The PIN must be 6 digits"},
                          Case{"12", "24681a", kAnn, "The PIN must be 6 digits"},
                          Case{"12", "", kAnn, "The PIN must be 6 digits"},
                          Case{"13", "135790", kAnn, "Card status LOCKED does not allow this"},
                          Case{"20", "135790", kAnn, "Card not found"},
                          Case{"12", "135790", kBob, "Card not found"}}) {
        SCOPED_TRACE(std::string(c.cardId) + " " + c.pin + " for " + c.email);
        const auto answer = changePIN(c.cardId, c.pin, c.email);
        EXPECT_EQ(answer["code"], 401);
        EXPECT_EQ(answer["msg"], std::string(c.msg));
    }
    EXPECT_TRUE(sandbox.isCardPIN(kAnn, 12, "246810")) << "refusals change nothing";
    EXPECT_FALSE(sandbox.isCardPIN(kAnn, 13, "135790"));
    // Ann tried this PIN on Bob's card; asking in Bob's name shows that it was not set there.
    EXPECT_FALSE(sandbox.isCardPIN(kBob, 20, "135790"));

    // Only a digest is kept: the digits appear nowhere in the store.
    devserver::Statement rows(sandbox.storeForTesting().handle(), "SELECT pin_digest FROM card_secrets");
    // Every row is searched, not just card 12's. 246810 is the only PIN accepted in this test, so
    // it is the one that could have been stored.
    while (rows.step() == SQLITE_ROW) {
        EXPECT_EQ(rows.text(0).find("246810"), std::string::npos);
    }
}

// The card list and the card's detail carry the number masked (its first six and last four: the
// card face and its "ending 1234" read as before) and the expiry hidden, to any live token; the
// whole number and expiry come only from the proven card-data route.
TEST_F(CardSecrets, TheListAndTheDetailCarryTheNumberMaskedAndNoExpiry)
{
    // Here the number and expiry are seeded in the card list itself, so the masking has something
    // to hide. The three cards cover a full number, a short one and none.
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":12,"cardAssetId":112,"balance":"100.00","status":"ACTIVE",)"
                                       R"("cardNumber":"4000123412341234","last4":"1234","expireMonth":"05",)"
                                       R"("expireYear":"2027","cardHolder":"ANN LEE"},)"
                                       R"({"cardId":13,"cardAssetId":113,"balance":"0","status":"ACTIVE",)"
                                       R"("cardNumber":"12345678"},)"
                                       R"({"cardId":14,"cardAssetId":114,"balance":"0","status":"PENDING_ISSUE"}])"));
    const std::string token = sandbox.issueToken(kAnn); // a live token, no proof
    // Stands in for send(), which would prove the session and so hide whether an unproven token
    // sees too much.
    const auto get = [&](const std::string& path, ReceivedRequest::Pairs query) {
        ReceivedRequest request;
        request.method = "GET";
        request.path = path;
        request.query = std::move(query);
        request.headers = {{"Authorization", "Bearer " + token}};
        return sandbox.answer(request)->body;
    };
    const std::string list = get("/card/all/list", {});
    const std::string detail = get("/card/detail", {{"cardId", "12"}});
    // The raw bodies are searched before any key is looked at, so the whole number or the year
    // would be caught wherever it appeared.
    for (const std::string& body : {list, detail}) {
        EXPECT_EQ(body.find("4000123412341234"), std::string::npos) << body;
        EXPECT_EQ(body.find("2027"), std::string::npos) << body;
    }
    const auto cards = nlohmann::json::parse(list)["data"];
    // Sixteen digits keep the first six and the last four: 400012, six stars for 341234 less its
    // last place in the middle, then 1234.
    EXPECT_EQ(cards[0]["cardNumber"], "400012******1234");
    EXPECT_EQ(cards[0]["last4"], "1234");
    EXPECT_EQ(cards[0]["expireMonth"], "**");
    EXPECT_EQ(cards[0]["expireYear"], "****");
    EXPECT_EQ(cards[0]["cardHolder"], "ANN LEE");
    // For the eight digits 12345678, the first six and last four together would cover the whole
    // number, so only 5678 is left readable.
    EXPECT_EQ(cards[1]["cardNumber"], "****5678") << "a short number shows its last four alone";
    // The key is absent, not blank or made of stars, so a reader of the list must allow for a card
    // without it.
    EXPECT_FALSE(cards[2].contains("cardNumber")) << "a card not yet made has no number";
    // The detail has to mask in the same way as the list, as the same unproven token can read
    // both.
    EXPECT_EQ(nlohmann::json::parse(detail)["data"]["cardNumber"], "400012******1234");
}

} // namespace

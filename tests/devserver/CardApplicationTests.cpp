// The peer's card applications and its rate of one pair: what an application takes and adds,
// what is refused with nothing changed, which repeat counts once, and that a second peer on the
// same file sees the outcome.
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using devserver::Sandbox;

namespace {

using ApplicationFields = std::vector<std::pair<std::string, std::string>>;

// Each test applies for cards as Ann, who starts with 50 USDT (asset 1), 12.5 EUR (asset 2), one
// address and no cards, against a store in a file of its own. The outcome is read back from the
// store through cards(), usdt() and cardApplications, and TearDown checks the conservation of the
// whole store after the test.
class CardApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time off each other's
        // file.
        path_ = std::filesystem::temp_directory_path() /
                ("vorlix-apply-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sqlite");
        // Files left by an earlier run under the same name must go before the store is opened, or
        // the test would start with their cards and balances.
        removeFiles();
        sandbox = std::make_unique<Sandbox>(path_.string());
        ASSERT_TRUE(sandbox->setAssets(kAnn, R"([{"assetId":1,"currency":"USDT","decimalPlaces":2,"balance":"50"},)"
                                             R"({"assetId":2,"currency":"EUR","decimalPlaces":2,"balance":"12.5"}])"));
        // The fees are in USD and sit at the edges of Ann's 50 USDT at 1.0002 USD each: 50.01 USD
        // is exactly 50 USDT, her whole balance, while 50.02 USD is 50.0099... and rounds up to
        // 50.01, one cent too much.
        ASSERT_TRUE(sandbox->setCardProducts(
            R"([{"id":4,"name":"Blue","type":"PHYSICAL","currency":"USD","decimalPlaces":2,"feeIssuing":"25"},)"
            R"({"id":5,"name":"Web","type":"VIRTUAL","currency":"USD","decimalPlaces":2,"feeIssuing":"0"},)"
            R"({"id":6,"name":"Gold","type":"VIRTUAL","currency":"USD","decimalPlaces":2,"feeIssuing":"50.01"},)"
            R"({"id":7,"name":"Black","type":"VIRTUAL","currency":"USD","decimalPlaces":2,"feeIssuing":"9.90"},)"
            R"({"id":8,"name":"Platinum","type":"VIRTUAL","currency":"USD","decimalPlaces":2,"feeIssuing":"50.02"}])"));
        // A value is the USD that one unit of the asset is worth, so a USD fee is divided by it.
        // No rate is seeded between EUR and USDT, which the test of pairs relies on.
        ASSERT_TRUE(sandbox->setCurrencyRates(R"([{"currencyFrom":"USDT","currencyTo":"USD","value":"1.0002"},)"
                                              R"({"currencyFrom":"EUR","currencyTo":"USD","value":"1.0842"}])"));
        // Her delivery address, the first of the store: id 1.
        ASSERT_TRUE(sandbox->setAddresses(kAnn, R"([{"city":"London","country":"GB","street":"1 Road"}])"));
        // kBlue names address 1, so a different id here would spoil the tests that use it; this
        // stops them at the cause.
        ASSERT_EQ(nlohmann::json::parse(sandbox->addresses(kAnn)).at(0).at("id"), 1);
        token = sandbox->issueToken(kAnn);
    }
    void TearDown() override
    {
        // Empty when the test closed its peer itself, as the test of a second peer does.
        if (sandbox) {
            EXPECT_EQ(sandbox->conservationProblems(), std::vector<std::string>{});
        }
        // The store is closed before its files are removed.
        sandbox.reset();
        removeFiles();
    }
    void removeFiles()
    {
        removeStoreFiles(path_);
    }

    // The envelope of one application; each is stamped anew, as the app sends them.
    nlohmann::json apply(ApplicationFields fields)
    {
        // The stamp goes into the body alone, not into the fields or the plain text. Two calls
        // with the same fields thus differ in their bytes, and the peer can know a repeat only by
        // the values applied with.
        ReceivedRequest request;
        request.method = "POST";
        request.path = "/card/apply";
        request.headers = {{"Authorization", "Bearer " + token}};
        std::string plain;
        for (const auto& [key, value] : fields) {
            plain += (plain.empty() ? "" : "&") + key + "=" + value;
        }
        request.plainText = plain;
        // Moved only now, as the loop above still reads the fields.
        request.fields = std::move(fields);
        request.body = std::make_shared<const std::string>(plain + "&stamp=" + std::to_string(++stamps));
        return nlohmann::json::parse(sandbox->answer(request)->body);
    }
    // The pair is sent with the target first, so the peer has to tell the two currencies apart by
    // name and not by their place in the query.
    nlohmann::json rate(const std::string& from, const std::string& to)
    {
        ReceivedRequest request;
        request.method = "GET";
        request.path = "/currency/rate";
        request.headers = {{"Authorization", "Bearer " + token}};
        request.query = {{"toCurrency", to}, {"fromCurrency", from}};
        return nlohmann::json::parse(sandbox->answer(request)->body);
    }
    nlohmann::json cards() { return nlohmann::json::parse(sandbox->cards(kAnn)); }
    // "-" stands for no such balance, which equals no amount a test expects.
    std::string usdt() { return sandbox->assetBalance(kAnn, "USDT").value_or("-"); }

    std::unique_ptr<Sandbox> sandbox;
    std::string token;
    int stamps = 0;
    std::filesystem::path path_;
};

// A complete application for the Blue card with the right fee. Tests change a copy by position, 3
// for the suffix and 4 for the embossed name, so the order of the entries must stay.
const ApplicationFields kBlue = {{"categoryId", "4"},      {"payAssetId", "1"},       {"issuingFee", "25"},
                      {"cardSuffix", "1234"},   {"embossedName", "JOHN"}, {"needDelivery", "true"},
                      {"addressId", "1"}};

TEST_F(CardApplication, AGrantedApplicationTakesExactlyTheFeeAndAddsOnePendingCardOfTheProduct)
{
    const auto answer = apply(kBlue);
    EXPECT_EQ(answer["code"], 200) << answer.dump();
    EXPECT_EQ(usdt(), "25") << "25 USD at 1.0002 USD per USDT is 24.995..., rounded up";
    const auto list = cards();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["status"], "PENDING_ISSUE");
    EXPECT_EQ(list[0]["name"], "Blue");
    EXPECT_EQ(list[0]["type"], "PHYSICAL");
    EXPECT_TRUE(list[0]["cardId"].is_number_integer());
    EXPECT_TRUE(list[0]["cardAssetId"].is_number_integer());
    // The card's id is given by the store, so it is taken from the card list, which also ties the
    // application to that card. The fields were sent as text and are kept by type: "4" becomes 4
    // and "true" becomes true, while the fee stays text.
    EXPECT_EQ(nlohmann::json::parse(sandbox->cardApplications(kAnn)),
              nlohmann::json::parse(R"([{"cardId":)" + list[0]["cardId"].dump() +
                                    R"(,"categoryId":4,"payAssetId":1,"issuingFee":"25","cardSuffix":"1234",)"
                                    R"("embossedName":"JOHN","needDelivery":true,"addressId":1}])"));

    // A free card of another product, paid with another asset.
    ApplicationFields second = {{"categoryId", "5"}, {"payAssetId", "2"}, {"issuingFee", "0"}, {"needDelivery", "false"}};
    // Product 5 has a fee of 0, so here "0" is the right figure; for a product with a fee it is
    // refused.
    EXPECT_EQ(apply(second)["code"], 200);
    EXPECT_EQ(cards().size(), 2u);
    EXPECT_NE(cards()[0]["cardId"], cards()[1]["cardId"]);
    EXPECT_NE(cards()[0]["cardAssetId"], cards()[1]["cardAssetId"]);
    EXPECT_EQ(sandbox->assetBalance(kAnn, "EUR"), "12.5") << "a free card takes nothing";
}

// The name given to emboss is the card's holder from its application on, as the face shows it
// while the card is made and after; a card applied for without one has none until it is issued.
TEST_F(CardApplication, ACardAppliedForWithANameCarriesItAsItsHolderWhileItIsMade)
{
    ApplicationFields named = kBlue;
    // Position 4 is the embossed name. It is sent in small letters and expected back in capitals.
    named[4].second = "zoe lee";
    ASSERT_EQ(apply(named)["code"], 200);
    ASSERT_EQ(apply({{"categoryId", "5"}, {"payAssetId", "2"}, {"issuingFee", "0"}})["code"], 200);
    const auto list = cards();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["status"], "PENDING_ISSUE");
    // value() reads a missing key as "", so a card without a holder needs no key for it.
    EXPECT_EQ(list[0].value("cardHolder", ""), "ZOE LEE");
    EXPECT_EQ(list[1].value("cardHolder", ""), "");
}

TEST_F(CardApplication, TheSameApplicationAgainWhileItsCardIsPendingChangesNothing)
{
    ASSERT_EQ(apply(kBlue)["code"], 200);
    // Answered with the same 200 as the first time, but the fee is taken once: a second charge
    // would leave 0, not 25.
    const auto answer = apply(kBlue); // stamped anew: not the same bytes
    EXPECT_EQ(answer["code"], 200);
    EXPECT_EQ(cards().size(), 1u);
    EXPECT_EQ(usdt(), "25");

    // A changed value is a new application.
    ApplicationFields other = kBlue;
    // Position 3 is the card's suffix. One different value is enough for a second card and a
    // second fee, and 50 - 25 - 25 leaves exactly 0.
    other[3].second = "5678";
    EXPECT_EQ(apply(other)["code"], 200);
    EXPECT_EQ(cards().size(), 2u);
    EXPECT_EQ(usdt(), "0");
}

TEST_F(CardApplication, RefusalsChangeNothing)
{
    struct Case {
        const char* what;
        ApplicationFields fields;
    };
    // The cases run one after another on the same account, so each also finds it as the refusals
    // before it left it. For product 4 the only right figure is 25: 25 / 1.0002 is 24.995...,
    // which rounded down would be 24.99, and 25 x 1.0002 is 25.005, which rounded up would be
    // 25.01. For product 8 the figure sent, 50.01, is the right one, so what refuses it is the
    // balance of 50.
    for (const Case& c : std::vector<Case>{
             {"an unknown product", {{"categoryId", "9"}, {"payAssetId", "1"}, {"issuingFee", "1"}}},
             {"an unknown asset", {{"categoryId", "4"}, {"payAssetId", "3"}, {"issuingFee", "1"}}},
             {"a fee that is no decimal", {{"categoryId", "4"}, {"payAssetId", "1"}, {"issuingFee", "-1"}}},
             {"a fee finer than the asset keeps", {{"categoryId", "4"}, {"payAssetId", "1"}, {"issuingFee", "0.001"}}},
             {"a fee above the balance", {{"categoryId", "8"}, {"payAssetId", "1"}, {"issuingFee", "50.01"}}},
             {"no fee for a product that has one", {{"categoryId", "4"}, {"payAssetId", "1"}, {"issuingFee", "0"}}},
             {"the fee times the rate", {{"categoryId", "4"}, {"payAssetId", "1"}, {"issuingFee", "25.01"}}},
             {"the fee rounded down", {{"categoryId", "4"}, {"payAssetId", "1"}, {"issuingFee", "24.99"}}},
             {"an address that is no number", {{"categoryId", "4"}, {"payAssetId", "1"}, {"issuingFee", "1"}, {"addressId", "7a"}}},
         }) {
        SCOPED_TRACE(c.what);
        const auto answer = apply(c.fields);
        EXPECT_EQ(answer["code"], 401);
        EXPECT_EQ(cards().size(), 0u);
        EXPECT_EQ(usdt(), "50");
    }
    // The code is 401 for either reason, so the message is what tells a short balance from a wrong
    // fee; the latter names the right amount in the asset that pays.
    EXPECT_EQ(apply({{"categoryId", "8"}, {"payAssetId", "1"}, {"issuingFee", "50.01"}})["msg"], "Insufficient balance");
    EXPECT_EQ(apply({{"categoryId", "4"}, {"payAssetId", "1"}, {"issuingFee", "0"}})["msg"], "The issuing fee is 25 USDT");
    // 50.01 / 1.0002 is exactly 50, so nothing is rounded up. It comes last because it empties the
    // balance the checks above need.
    EXPECT_EQ(apply({{"categoryId", "6"}, {"payAssetId", "1"}, {"issuingFee", "50"}})["code"], 200)
        << "a balance equal to the fee pays it";
    EXPECT_EQ(usdt(), "0");
}

// The fee in another asset is the product's USD fee converted at the rate the form shows (1 EUR =
// 1.0842 USD) and rounded up: 9.90 USD is 9.1311... EUR, charged 9.14; the product of fee and
// rate (10.73) is refused, as is any figure but the service's own.
TEST_F(CardApplication, TheFeeInAnotherAssetIsTheUsdFeeConvertedAtTheRateRoundedUp)
{
    // Left without a fee, which each try below adds to its own copy.
    const ApplicationFields black = {{"categoryId", "7"}, {"payAssetId", "2"}, {"needDelivery", "false"}};
    // 9.90 x 1.0842 is 10.73..., the conversion the wrong way round; 9.13 is the right conversion
    // rounded down, and 9.15 is a cent too much, as paying more is refused too.
    for (const char* wrong : {"10.73", "9.13", "9.15"}) {
        ApplicationFields fields = black;
        fields.emplace_back("issuingFee", wrong);
        const auto answer = apply(fields);
        EXPECT_EQ(answer["code"], 401) << wrong;
        EXPECT_EQ(answer["msg"], "The issuing fee is 9.14 EUR") << wrong;
    }
    EXPECT_EQ(cards().size(), 0u);
    ApplicationFields fields = black;
    fields.emplace_back("issuingFee", "9.14");
    EXPECT_EQ(apply(fields)["code"], 200);
    // 12.5 - 9.14; the refused tries took nothing.
    EXPECT_EQ(sandbox->assetBalance(kAnn, "EUR"), "3.36");
}

TEST_F(CardApplication, ASecondPeerOnTheSameFileSeesTheCardAndTheBalance)
{
    ASSERT_EQ(apply(kBlue)["code"], 200);
    // The first peer is closed before the second opens, so what the second shows can come only
    // from the file.
    sandbox.reset();
    Sandbox second(path_.string());
    EXPECT_EQ(second.assetBalance(kAnn, "USDT"), "25");
    EXPECT_EQ(nlohmann::json::parse(second.cards(kAnn)).size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(second.cardApplications(kAnn)).size(), 1u);
}

TEST_F(CardApplication, TheRateOfOnePairIsItsSeededRecord)
{
    struct Case {
        const char* from;
        const char* to;
        int code;
        const char* value;
    };
    // A currency to itself is 1 without a seeded record. EUR to USDT is refused although both have
    // a rate to USD: no rate is worked out through a third currency. A null value marks the case
    // that expects the refusal.
    for (const Case& c : std::vector<Case>{
             {"USDT", "USD", 200, "1.0002"},
             {"EUR", "EUR", 200, "1"},
             {"EUR", "USDT", 401, nullptr},
         }) {
        SCOPED_TRACE(std::string(c.from) + "->" + c.to);
        const auto answer = rate(c.from, c.to);
        EXPECT_EQ(answer["code"], c.code);
        if (c.value) {
            // The whole object is compared, so an extra key or a value sent as a number instead of
            // text would fail.
            EXPECT_EQ(answer["data"], nlohmann::json({{"currencyFrom", c.from}, {"currencyTo", c.to}, {"value", c.value}}));
        } else {
            EXPECT_EQ(answer["msg"], "Rate not found");
        }
    }
}

} // namespace

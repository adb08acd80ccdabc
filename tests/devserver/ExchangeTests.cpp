// The peer's exchange between an account's wallet assets: the rate of a pair, what a convert
// moves and records, what it refuses with nothing changed, a repeat that counts once, and the
// record pages.
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

using devserver::Sandbox;

namespace {

// Drives the exchange endpoints of an in-process sandbox and checks both the answers and what the
// store holds afterwards. Each test starts from the same seeded wallets and rates. Converts and
// transfers share one request builder, then pass with the page and rate queries through one sender
// that signs in with the current token and parses the JSON answer. Results are compared with
// balances, fund-flow rows and exchange records read straight from the sandbox. Seeding has to
// come before the token is used, and the bookkeeping is checked again after every test.
class Exchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The balances and decimal places here are the base of every expected number below. An
        // asset's places set both the finest amount it can pay and where a received product is cut
        // off. A failed assertion in this method keeps the test body from running.
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"30"},)"
                                            R"({"assetId":2,"currency":"USDT","decimalPlaces":6,"balance":"12.5"},)"
                                            R"({"assetId":3,"currency":"EUR","decimalPlaces":2,"balance":"5"}])"));
        ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":1,"currency":"EUR","decimalPlaces":2,"balance":"9"}])"));
        // Rates are one-way records. USD to EUR is seeded but EUR to USD is not, and the tests for
        // an unknown pair depend on that gap, so adding the reverse rate would break them.
        ASSERT_TRUE(sandbox.setCurrencyRates(R"([{"currencyFrom":"USD","currencyTo":"USDT","value":"0.9998"},)"
                                             R"({"currencyFrom":"USDT","currencyTo":"USD","value":"1.0002"},)"
                                             R"({"currencyFrom":"USD","currencyTo":"EUR","value":"0.9223"}])"));
        token = sandbox.issueToken(kAnn);
    }
    // Runs after each test, including those where every request is refused, so a balance changed
    // without matching records fails even when the test itself did not look for it.
    void TearDown() override { EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{}); }

    nlohmann::json send(ReceivedRequest request)
    {
        // The token is read at the time of the call, so a test changes the acting account by
        // assigning the member. This assignment also replaces any headers the caller had set.
        request.headers = {{"Authorization", "Bearer " + token}};
        return nlohmann::json::parse(sandbox.answer(request)->body);
    }
    // One convert; `body` stands for the enciphered body as it came (its stamp).
    nlohmann::json convert(const std::string& from, const std::string& amount, const std::string& to,
                           const std::string& body = "")
    {
        return move("/exchange/convert", from, amount, to, body);
    }
    // One transfer between two of the account's own assets.
    nlohmann::json transfer(const std::string& from, const std::string& amount, const std::string& to,
                            const std::string& body = "")
    {
        return move("/transfers/asset", from, amount, to, body);
    }
    nlohmann::json move(const std::string& path, const std::string& from, const std::string& amount,
                        const std::string& to, const std::string& body)
    {
        ReceivedRequest request;
        request.method = "POST";
        request.path = path;
        request.fields = {{"fromAssetId", from}, {"fromAmount", amount}, {"toAssetId", to}};
        request.plainText = "fromAssetId=" + from + "&fromAmount=" + amount + "&toAssetId=" + to;
        // Without a given body, the counter makes the bytes unique, so two equal converts count as
        // two. Passing the same body twice makes the second a repeat. The fields are set
        // separately above, so a given body need not contain them.
        request.body = std::make_shared<const std::string>(
            body.empty() ? *request.plainText + "&stamp=" + std::to_string(++stamps) : body);
        return send(std::move(request));
    }
    nlohmann::json get(const std::string& path, ReceivedRequest::Pairs query)
    {
        ReceivedRequest request;
        request.method = "GET";
        request.path = path;
        request.query = std::move(query);
        return send(std::move(request));
    }
    std::vector<std::string> balances()
    {
        // Order is USD, USDT, EUR, and always Ann's, whichever account the token belongs to. A
        // missing asset shows as "-", which keeps it distinct from a balance of zero.
        return {sandbox.assetBalance(kAnn, "USD").value_or("-"), sandbox.assetBalance(kAnn, "USDT").value_or("-"),
                sandbox.assetBalance(kAnn, "EUR").value_or("-")};
    }
    // The fund-flow rows of the account's assets, oldest first: "<assetId> <amount> <remain>".
    std::vector<std::string> fundFlows()
    {
        // The query has no account filter, so a row written for any account would show up in the
        // expected lists. Ordering by id gives the order of insertion.
        devserver::Statement rows(sandbox.storeForTesting().handle(),
                                  "SELECT asset_id, amount, remain FROM fund_flows ORDER BY id");
        std::vector<std::string> flows;
        while (rows.step() == SQLITE_ROW) {
            flows.push_back(std::to_string(rows.integer(0)) + " " + rows.text(1) + " " + rows.text(2));
        }
        return flows;
    }

    Sandbox sandbox;
    std::string token;
    int stamps = 0;
};

TEST_F(Exchange, TheRateOfAPairIsTheSeededRecordAndAnUnknownPairIsRefused)
{
    auto answer = get("/currency/rate", {{"toCurrency", "USDT"}, {"fromCurrency", "USD"}});
    EXPECT_EQ(answer["code"], 200);
    EXPECT_EQ(answer["data"]["value"], "0.9998");
    EXPECT_EQ(answer["data"]["currencyFrom"], "USD");
    // The opposite direction, USD to EUR, is seeded, so this also shows that a rate is not derived
    // by inverting its reverse.
    answer = get("/currency/rate", {{"toCurrency", "USD"}, {"fromCurrency", "EUR"}});
    EXPECT_EQ(answer["code"], 401);
    EXPECT_FALSE(answer["msg"].get<std::string>().empty());
}

TEST_F(Exchange, AConvertMovesTheAmountAndItsProductRoundedDownAndRecordsIt)
{
    auto answer = convert("1", "10", "2");
    EXPECT_EQ(answer["code"], 200);
    EXPECT_EQ(answer["data"], nlohmann::json({{"amount", "9.998"}, {"currency", "USDT"}, {"status", "SUCCESS"}}));
    // 10 USD at 0.9998 gives 9.998 USDT, which fits in 6 places and is not rounded: 30 - 10 = 20
    // and 12.5 + 9.998 = 22.498.
    EXPECT_EQ(balances(), (std::vector<std::string>{"20", "22.498", "5"}));

    // USD to EUR at 0.9223: 1.99 -> 1.835377, rounded down to EUR's 2 places.
    answer = convert("1", "1.99", "3");
    EXPECT_EQ(answer["data"]["amount"], "1.83");
    EXPECT_EQ(balances(), (std::vector<std::string>{"18.01", "22.498", "6.83"}));
    // Each convert writes two rows, the paying side first with a negative amount, and each row
    // keeps the balance its asset had right after that step.
    EXPECT_EQ(fundFlows(), (std::vector<std::string>{"1 -10 20", "2 9.998 22.498", "1 -1.99 18.01", "3 1.83 6.83"}));

    const auto records = nlohmann::json::parse(sandbox.exchanges(kAnn));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["fromAmount"], "1.99") << "newest first";
    EXPECT_EQ(records[0]["toCurrency"], "EUR");
    EXPECT_EQ(records[1]["fromCurrency"], "USD");
    EXPECT_EQ(records[1]["toAmount"], "9.998");
}

TEST_F(Exchange, RefusalsChangeNothing)
{
    struct Case {
        const char* what;
        const char* from;
        const char* amount;
        const char* to;
        int code;
    };
    // The amounts sit close to the limits: 30.01 is one cent over the balance of 30, and 0.001 has
    // three places where USD keeps two. 0.01 USD at 0.9223 is 0.009223 EUR, which rounds down to
    // 0.00, so it is refused rather than taking money for nothing. Only the shortage of funds has
    // its own code, 803.
    for (const Case& c : std::vector<Case>{
             {"the same asset twice", "1", "1", "1", 401},
             {"an unknown pair", "3", "1", "1", 401},
             {"above the balance", "1", "30.01", "2", 803},
             {"zero", "1", "0", "2", 401},
             {"no number", "1", "abc", "2", 401},
             {"two points", "1", "1.2.3", "2", 401},
             {"negative", "1", "-1", "2", 401},
             {"finer than the paying asset keeps", "1", "0.001", "2", 401},
             {"nothing left after rounding", "1", "0.01", "3", 401},
             {"an asset of another account", "9", "1", "1", 401},
             {"no asset", "", "1", "2", 401},
         }) {
        SCOPED_TRACE(c.what);
        const auto answer = convert(c.from, c.amount, c.to);
        EXPECT_EQ(answer["code"], c.code);
        EXPECT_FALSE(answer["msg"].get<std::string>().empty());
        // Checked inside the loop so that a case which moves money is reported under its own
        // trace.
        EXPECT_EQ(balances(), (std::vector<std::string>{"30", "12.5", "5"}));
    }
    EXPECT_EQ(sandbox.exchanges(kAnn), "[]");
    EXPECT_TRUE(fundFlows().empty());
}

TEST_F(Exchange, ARepeatedBodyIsAnsweredOnceAndANewStampIsANewExchange)
{
    const std::string body = "data=abc&stamp=1";
    const auto first = convert("1", "5", "2", body);
    // The repeat must return the first answer in full, not an error, while the balances show one
    // convert only: 5 x 0.9998 = 4.999, so 12.5 becomes 17.499.
    EXPECT_EQ(convert("1", "5", "2", body), first);
    EXPECT_EQ(balances(), (std::vector<std::string>{"25", "17.499", "5"}));
    // No body is passed, so a fresh stamp is made and the same amounts are exchanged a second
    // time.
    convert("1", "5", "2");
    EXPECT_EQ(balances(), (std::vector<std::string>{"20", "22.498", "5"}));
    EXPECT_EQ(nlohmann::json::parse(sandbox.exchanges(kAnn)).size(), 2u);
}

TEST_F(Exchange, RecordsComePageByPageNewestFirst)
{
    for (const char* amount : {"1", "2", "3"}) {
        convert("1", amount, "2");
    }
    auto page = get("/exchange/records/all", {{"pageNo", "1"}, {"pageSize", "2"}});
    ASSERT_EQ(page["data"]["list"].size(), 2u);
    EXPECT_EQ(page["data"]["list"][0]["fromAmount"], "3");
    EXPECT_EQ(page["data"]["list"][0]["fromAssetId"], 1);
    EXPECT_EQ(page["data"]["list"][0]["toAssetId"], 2);
    EXPECT_FALSE(page["data"]["list"][0]["createTime"].get<std::string>().empty());
    page = get("/exchange/records/all", {{"pageNo", "2"}, {"pageSize", "2"}});
    ASSERT_EQ(page["data"]["list"].size(), 1u);
    EXPECT_EQ(page["data"]["list"][0]["fromAmount"], "1");
    // Three records at two per page fill page 1 and half of page 2; a page past the end is a
    // successful empty list, not an error.
    EXPECT_EQ(get("/exchange/records/all", {{"pageNo", "3"}, {"pageSize", "2"}})["data"]["list"], nlohmann::json::array());
    // Ann's three records exist by now, so an empty list for Bob shows that the pages are limited
    // to the token's account.
    token = sandbox.issueToken(kBob);
    EXPECT_EQ(get("/exchange/records/all", {{"pageNo", "1"}, {"pageSize", "2"}})["data"]["list"], nlohmann::json::array());
}

// A transfer between the account's own assets moves as a convert does, but is recorded as a
// transfer: fund flows of kind TRANSFER and no exchange record.
TEST_F(Exchange, ATransferBetweenOwnAssetsMovesAtTheRateAndIsNoExchange)
{
    const auto answer = transfer("1", "10", "2", "data=own&stamp=1");
    EXPECT_EQ(answer["data"], nlohmann::json({{"amount", "9.998"}, {"currency", "USDT"}, {"status", "SUCCESS"}}));
    EXPECT_EQ(transfer("1", "10", "2", "data=own&stamp=1"), answer) << "the same bytes count once";
    EXPECT_EQ(balances(), (std::vector<std::string>{"20", "22.498", "5"}));
    EXPECT_EQ(fundFlows(), (std::vector<std::string>{"1 -10 20", "2 9.998 22.498"}));
    devserver::Statement titles(sandbox.storeForTesting().handle(), "SELECT kind, title FROM fund_flows ORDER BY id");
    // Only the first row is read, the paying side, whose title names the currency the money went
    // to.
    ASSERT_EQ(titles.step(), SQLITE_ROW);
    EXPECT_EQ(titles.text(0) + " " + titles.text(1), "TRANSFER Transfer to USDT");
    EXPECT_EQ(sandbox.exchanges(kAnn), "[]");

    // All three transfers are sent while this list is being built, before the first check runs.
    // The balances are therefore compared once, after the loop.
    for (const auto& [what, refusal] : {std::pair{"the same asset twice", transfer("1", "1", "1")},
                                        std::pair{"another account's asset", transfer("1", "1", "9")},
                                        std::pair{"above the balance", transfer("3", "5.01", "1")}}) {
        EXPECT_NE(refusal["code"], 200) << what;
    }
    EXPECT_EQ(balances(), (std::vector<std::string>{"20", "22.498", "5"}));
}

TEST_F(Exchange, TheRecordsOfOneAssetAreThoseItPaidFor)
{
    convert("1", "1", "2");
    // This pays 2.00 USD into asset 1 (2 x 1.0002 = 2.0004, rounded down), yet it must not appear
    // among the records of asset 1, which only received it.
    convert("2", "2", "1");
    convert("1", "3", "3");
    const auto amounts = [&](const std::string& asset, const std::string& pageNo) {
        std::vector<std::string> list;
        const auto page = get("/exchange/records", {{"fromAssetId", asset}, {"pageNo", pageNo}, {"pageSize", "20"}});
        for (const auto& record : page["data"]["list"]) {
            list.push_back(record["fromAmount"]);
        }
        return list;
    };
    EXPECT_EQ(amounts("1", "1"), (std::vector<std::string>{"3", "1"}));
    EXPECT_EQ(amounts("2", "1"), std::vector<std::string>{"2"});
    EXPECT_EQ(amounts("1", "2"), std::vector<std::string>{});
    // The page number itself fits in 64 bits, but multiplied by the page size of 20 it is about 2
    // x 10^19, beyond the signed 64-bit maximum of about 9.2 x 10^18. The answer must still be an
    // empty page.
    EXPECT_EQ(amounts("1", "999999999999999999"), std::vector<std::string>{}) << "far past any table";
    EXPECT_EQ(get("/exchange/records/all", {{"pageNo", "999999999999999999"}, {"pageSize", "20"}})["data"]["list"],
              nlohmann::json::array());
    // An asset id the account does not have is refused, unlike an owned asset with nothing on the
    // page, which gives an empty list.
    EXPECT_EQ(get("/exchange/records", {{"fromAssetId", "9"}, {"pageNo", "1"}, {"pageSize", "20"}})["code"], 401);
}

} // namespace

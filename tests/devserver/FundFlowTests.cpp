// The peer's fund flows: a month's rows and totals by the UTC month's first and last
// millisecond, the kind filter, paging, another account's rows, refusals, and the rows that a
// transfer and a card top-up write with their money.
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using devserver::Sandbox;

namespace {

// 2026-03-01T00:00:00Z and 2026-04-01T00:00:00Z in milliseconds.
constexpr std::int64_t kMarch = 1'772'323'200'000;
// March is the half-open range from kMarch to kApril, 31 days or 2,678,400,000 milliseconds long:
// kApril - 1 is its last millisecond and kApril already belongs to April.
constexpr std::int64_t kApril = 1'775'001'600'000;

// The tests reach the flows in two ways: through the routes, with get and its two wrappers, and
// directly through sandbox.fundFlows(), which adds rows at chosen times and reads pages without a
// request. Both work on the one sandbox, so rows added directly show up in the routes' answers.
class FundFlows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The assets must come first, as a row is refused for a currency the account has no asset
        // in. Both accounts use asset id 1, so the id alone does not tell whose rows are meant.
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"100.50",)"
                                            R"("symbol":"$","icon":"/files/assets/USD.png"}])"));
        ASSERT_TRUE(sandbox.setAssets(kBob, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"1"}])"));
    }

    // Issues a token for the given email on each call; that token is what decides whose rows are
    // answered. Returns the whole envelope, so that callers can check refusals too.
    nlohmann::json get(const std::string& path, ReceivedRequest::Pairs query, const std::string& email = kAnn)
    {
        ReceivedRequest request;
        request.method = "GET";
        request.path = path;
        request.query = std::move(query);
        request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(email)}};
        return nlohmann::json::parse(sandbox.answer(request)->body);
    }
    // The titles of a page of the month, newest first.
    std::vector<std::string> titles(const std::string& yearMonth, const std::string& type, const std::string& pageNo = "1",
                                    const std::string& pageSize = "20", const std::string& email = kAnn)
    {
        const auto envelope = get("/asset/fundflow", {{"assetId", "1"},
                                                      {"pageNo", pageNo},
                                                      {"pageSize", pageSize},
                                                      {"searchType", type},
                                                      {"yearMonth", yearMonth}},
                                  email);
        // Also holds for an empty page: a page past the end is a success with no rows.
        EXPECT_EQ(envelope["code"], 200) << envelope.dump();
        std::vector<std::string> shown;
        for (const auto& row : envelope["data"]["list"]) {
            shown.push_back(row["title"]);
        }
        return shown;
    }
    // Leaves the code unchecked, because some tests expect a refusal.
    nlohmann::json totals(const std::string& yearMonth, const std::string& email = kAnn)
    {
        return get("/asset/incomeAndSpend", {{"assetId", "1"}, {"yearMonth", yearMonth}}, email);
    }

    Sandbox sandbox;
};

TEST_F(FundFlows, AMonthIsItsFirstToItsLastMillisecondInUTCByKindAndAccount)
{
    auto& flows = sandbox.fundFlows();
    struct Row {
        std::int64_t at;
        const char* kind;
        const char* title;
        const char* amount;
    };
    // Four of the six rows fall in March; two of those sit on its first and last millisecond, and
    // the February and April rows lie just outside. They are added oldest first, so the expected
    // lists run the other way.
    for (const Row& row : std::vector<Row>{{kMarch - 1, "TOPUP", "last of February", "7"},
                                           {kMarch, "TOPUP", "first of March", "120.5"},
                                           {kMarch + 5, "PAYOUT", "payout", "-10"},
                                           {kMarch + 6, "EXCHANGE", "exchange", "-20"},
                                           {kApril - 1, "TRANSFER", "last of March", "0"},
                                           {kApril, "TOPUP", "first of April", "3"}}) {
        ASSERT_TRUE(flows.add(kAnn, "USD", row.at, row.kind, row.title, row.amount, "SUCCESS", "1"));
    }
    // Same month and currency as Ann's rows: it would show up in her lists and add 5 to her income
    // if accounts were mixed.
    ASSERT_TRUE(flows.add(kBob, "USD", kMarch + 1, "TOPUP", "Bob's", "5", "SUCCESS", "6"));
    // Ann's one asset is in USD.
    EXPECT_FALSE(flows.add(kAnn, "EUR", kMarch, "TOPUP", "no such asset", "1", "SUCCESS", "1"));

    // ALL is a filter and not a kind a row has. The expected titles are in the order shown, so the
    // comparison checks sorting too.
    const std::vector<std::pair<std::string, std::vector<std::string>>> byKind{
        {"ALL", {"last of March", "exchange", "payout", "first of March"}},
        {"TOPUP", {"first of March"}},
        {"PAYOUT", {"payout"}},
        {"TRANSFER", {"last of March"}},
    };
    for (const auto& [kind, expected] : byKind) {
        EXPECT_EQ(titles("2026-03", kind), expected) << kind;
    }
    // Four rows in pages of three: the newest three fill page 1 and the oldest is left for page 2.
    EXPECT_EQ(titles("2026-03", "ALL", "2", "3"), std::vector<std::string>{"first of March"}) << "page 2 of 3 rows";
    EXPECT_EQ(titles("2026-03", "ALL", "3", "3"), std::vector<std::string>{}) << "past the end";
    EXPECT_EQ(titles("2026-02", "ALL"), std::vector<std::string>{"last of February"});

    const auto march = totals("2026-03")["data"];
    // Just the positive row of March counts; with the neighbouring months' 7 and 3 it would be
    // 130.5.
    EXPECT_EQ(march["amountIncome"], "120.5");
    // 10 + 20 from the payout and the exchange, told without a sign. The transfer of 0 changes
    // neither total.
    EXPECT_EQ(march["amountSpend"], "30");
    EXPECT_EQ(march["symbol"], "$");
    // A month without rows has totals of zero and is not refused.
    EXPECT_EQ(totals("2026-05")["data"]["amountIncome"], "0");

    // Sent without pageNo and pageSize, which may be left out. The time comes back as text, while
    // decimalPlaces is a number.
    const auto row = get("/asset/fundflow", {{"assetId", "1"}, {"searchType", "TOPUP"}, {"yearMonth", "2026-03"}})["data"]["list"][0];
    EXPECT_EQ(row["time"], std::to_string(kMarch));
    EXPECT_EQ(row["amount"], "120.5");
    EXPECT_EQ(row["currency"], "USD");
    EXPECT_EQ(row["decimalPlaces"], 2);

    // These check that the request is refused, without fixing the code it is refused with.
    EXPECT_NE(get("/asset/fundflow", {{"assetId", "9"}, {"yearMonth", "2026-03"}})["code"], 200) << "not Ann's asset";
    EXPECT_NE(totals("2026-13")["code"], 200);
    EXPECT_NE(totals("March")["code"], 200);
}

TEST_F(FundFlows, ATransferWritesARowOnEachSideWithTheBalanceAfter)
{
    sandbox.setNickname(kBob, "Bob");
    // One second into March, set before the transfer, so both rows land in the month queried below
    // whatever day the test runs.
    sandbox.setClockForTesting([] { return kMarch + 1000; });
    ReceivedRequest request;
    request.method = "POST";
    request.path = "/transfers/user";
    request.fields = {{"fromAssetId", "1"}, {"account", std::to_string(sandbox.accountId(kBob))}, {"fromAmount", "12.5"}};
    // Repeats the three fields as one form text; a change to the fields has to be made here as
    // well.
    request.plainText = "fromAssetId=1&account=" + std::to_string(sandbox.accountId(kBob)) + "&fromAmount=12.5";
    const std::string token = sandbox.issueToken(kAnn);
    // The session is proved for this very token, so the request has to carry the same one; a newly
    // issued token would not be the one proved.
    sandbox.proveSession(token);
    request.headers = {{"Authorization", "Bearer " + token}};
    ASSERT_EQ(nlohmann::json::parse(sandbox.answer(request)->body)["code"], 200);

    const auto ann = nlohmann::json::parse(sandbox.fundFlows().page(kAnn, 1, "2026-03", "TRANSFER"))["list"];
    ASSERT_EQ(ann.size(), 1u);
    EXPECT_EQ(ann[0]["title"], "Transfer to Bob");
    EXPECT_EQ(ann[0]["amount"], "-12.5");
    // 100.50 - 12.5 = 88, written without trailing zeros.
    EXPECT_EQ(ann[0]["amountRemain"], "88");
    // Asked for ALL kinds, so the size also shows that the transfer wrote Bob nothing besides this
    // row.
    const auto bob = nlohmann::json::parse(sandbox.fundFlows().page(kBob, 1, "2026-03", "ALL"))["list"];
    ASSERT_EQ(bob.size(), 1u);
    // Ann has no nickname set in this test, and the title shows the part of her email address
    // before the @.
    EXPECT_EQ(bob[0]["title"], "Transfer from ann");
    EXPECT_EQ(bob[0]["amount"], "12.5");
    // The row holds -12.5; the total gives the amount spent without its sign.
    EXPECT_EQ(nlohmann::json::parse(sandbox.fundFlows().totals(kAnn, 1, "2026-03"))["amountSpend"], "12.5");
}

// The range is the month's first millisecond and the first of the next month, or nothing when the
// text is not a month.
TEST(FundFlowMonth, TheRangeOfAMonthInUTC)
{
    EXPECT_EQ(devserver::monthRange("2026-03"), std::pair(kMarch, kApril));
    // December's end has to roll over into the next year: neighbouring months share one boundary,
    // with no gap or overlap.
    EXPECT_EQ(devserver::monthRange("2025-12")->second, devserver::monthRange("2026-01")->first);
    // The form is strict: a four-digit year, a dash and a two-digit month from 01 to 12, with
    // nothing after it. So "2026-3" lacks a digit, and "2026-03-01" is refused instead of being
    // cut to its month.
    for (const char* bad : {"", "2026-3", "2026-00", "2026-13", "26-03", "2026-03-01"}) {
        EXPECT_FALSE(devserver::monthRange(bad)) << bad;
    }
}

} // namespace

// Every paged list of the peer reads its page number and size the same way: plain decimal
// digits, zero counting as 1, a number past the largest one as the largest, and a page far past
// every row as an empty page, never as an overflow (the sanitizer build aborts on one) nor as
// the first page; any other text (a sign, an exponent, a fraction, a space, hexadecimal, nothing)
// is refused with a message, not read as page 1.
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "devserver/store/Statement.hpp"
#include "devserver/store/Store.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

constexpr std::int64_t kPagingNow = 1'750'000'000'000; // June 2025

// A paged route, and the query that names what it lists.
struct PagedRoute {
    const char* path;
    ReceivedRequest::Pairs query;
};

// Three rows in each paged list of Ann's.
void seedThreeOfEach(devserver::Sandbox& sandbox)
{
    sandbox.setClockForTesting([] { return kPagingNow; });
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"30"}])"));
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":7,"cardAssetId":7,"currency":"USD","status":"ACTIVE"}])"));
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 7,
                                     R"([{"amount":"1","time":1},{"amount":"2","time":2},{"amount":"3","time":3}])"));
    for (int i = 1; i <= 3; ++i) {
        const std::string other = "payee" + std::to_string(i) + "@example.com";
        ASSERT_TRUE(sandbox.setAssets(other, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"0"}])"));
        ASSERT_TRUE(sandbox.addTransfer(kAnn, other, 1, "1"));
        sandbox.addInvitee(kAnn, "invitee" + std::to_string(i) + "@example.com");
        ASSERT_TRUE(sandbox.fundFlows().add(kAnn, "USD", kPagingNow - i, "TOPUP", "Deposit", "1", "SUCCESS", "30"));
        ASSERT_TRUE(devserver::Statement(sandbox.storeForTesting().handle(),
                                         "INSERT INTO exchanges (account, create_time, from_amount, from_asset_id, "
                                         "from_currency, to_amount, to_asset_id, to_currency) VALUES (?, ?, '1', 1, "
                                         "'USD', '1', 2, 'EUR')",
                                         {sandbox.accountId(kAnn), kPagingNow})
                        .run());
    }
}

TEST(Paging, EveryPagedRouteReadsHugeAndZeroPagesAndRefusesWhatIsNoNumber)
{
    devserver::Sandbox sandbox;
    ASSERT_NO_FATAL_FAILURE(seedThreeOfEach(sandbox));
    const std::string token = sandbox.issueToken(kAnn);
    const std::vector<PagedRoute> routes = {
        {"/cardAsset/fund/flow/all", {{"cardAssetId", "7"}}},
        {"/cardAsset/fund/flow/allCards", {}},
        {"/exchange/records", {{"fromAssetId", "1"}}},
        {"/exchange/records/all", {}},
        {"/asset/fundflow", {{"assetId", "1"}, {"yearMonth", "2025-06"}, {"searchType", "ALL"}}},
        {"/transfers/recentTransfers", {}},
        {"/activity/invite/inviteRecord", {{"searchType", "ALL"}}},
    };
    const char* const kRefusedNo = "The value of pageNo must be a non-negative whole number";
    const char* const kRefusedSize = "The value of pageSize must be a non-negative whole number";
    struct Case {
        std::string pageNo;
        std::string pageSize;
        std::size_t rows;       // of the page, when it is answered
        const char* refusal;    // the message of a refused page, else nullptr
    };
    const std::string huge = "999999999999999999";
    const std::string pastTheLargest = "99999999999999999999999";
    const std::vector<Case> cases = {
        {"1", "2", 2, nullptr},
        {"2", "2", 1, nullptr},
        {"3", "2", 0, nullptr},
        {"002", "02", 1, nullptr},
        {huge, "20", 0, nullptr},
        {pastTheLargest, "20", 0, nullptr},
        {huge, huge, 0, nullptr},
        {"2", huge, 0, nullptr},
        {"1", huge, 3, nullptr},
        {"1", pastTheLargest, 3, nullptr},
        {"0", "2", 2, nullptr},
        {"2", "0", 1, nullptr},
        {"1e30", "10", 0, kRefusedNo},
        {"-1", "2", 0, kRefusedNo},
        {"-5", "2", 0, kRefusedNo},
        {"-" + pastTheLargest, "2", 0, kRefusedNo},
        {"1.5", "2", 0, kRefusedNo},
        {" 1", "2", 0, kRefusedNo},
        {"1 ", "2", 0, kRefusedNo},
        {"0x10", "2", 0, kRefusedNo},
        {"", "2", 0, kRefusedNo},
        {"+1", "2", 0, kRefusedNo},
        {"x", "2", 0, kRefusedNo},
        {"\xEF\xBC\x91", "2", 0, kRefusedNo}, // a full-width digit one
        {"1", "-3", 0, kRefusedSize},
        {"1", "1e3", 0, kRefusedSize},
        {"1", "", 0, kRefusedSize},
        {"1", "2.0", 0, kRefusedSize},
        {"-1", "-1", 0, kRefusedNo},
    };
    for (const auto& route : routes) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(route.path) + " pageNo=\"" + c.pageNo + "\" pageSize=\"" + c.pageSize + "\"");
            auto query = route.query;
            query.emplace_back("pageNo", c.pageNo);
            query.emplace_back("pageSize", c.pageSize);
            const auto answer = devserver::callSandbox(sandbox, "GET", route.path, token, {}, query);
            if (c.refusal) {
                EXPECT_EQ(answer["code"], 401) << answer.dump();
                EXPECT_EQ(answer["msg"], c.refusal) << answer.dump();
                EXPECT_FALSE(answer["data"].is_object() && answer["data"].contains("list")) << answer.dump();
                continue;
            }
            ASSERT_EQ(answer["code"], 200) << answer.dump();
            EXPECT_EQ(answer["data"]["list"].size(), c.rows) << answer.dump();
        }
    }
}

// Without a page number or size in the query, the first page of one row.
TEST(Paging, APageNumberOrSizeNotSentIsOne)
{
    devserver::Sandbox sandbox;
    ASSERT_NO_FATAL_FAILURE(seedThreeOfEach(sandbox));
    const auto answer = devserver::callSandbox(sandbox, "GET", "/exchange/records/all", sandbox.issueToken(kAnn), {}, {});
    ASSERT_EQ(answer["code"], 200) << answer.dump();
    EXPECT_EQ(answer["data"]["list"].size(), 1u) << answer.dump();
}

} // namespace

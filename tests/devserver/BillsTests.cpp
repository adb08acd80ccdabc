// The peer's card bills: the recent bills of one of the account's card assets, newest first,
// within the last day of the peer's clock; another account's card asset is refused.
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

using devserver::Sandbox;

namespace {

// The peer's clock is pinned to this instant, in milliseconds, so a bill's age is exact: kNow -
// kHour is one hour old however long the test takes.
constexpr std::int64_t kNow = 1'750'000'000'000;
constexpr std::int64_t kHour = 3'600'000;

// One bill as JSON text, so that a seed is these joined with commas between brackets. It names no
// account and no card, which are arguments of setCardBills, and its icon is a path without a host,
// which the peer completes from the picture base when it answers.
std::string bill(const std::string& title, std::int64_t time, const std::string& status = "SUCCESS")
{
    return nlohmann::json{{"amount", "-1.00"}, {"currency", "USD"}, {"decimalPlaces", 2}, {"icon", "/files/assets/USD.png"},
                          {"status", status},  {"symbol", "$"},     {"time", time},       {"title", title}}
        .dump();
}

// Gives each test a fresh Sandbox in which Ann has two cards, with card assets 11 and 12, and no
// bills. Tests seed bills directly and read them back in two ways: through requests, where the
// token says whose bills may be seen, and through cardBills, which reads the store without a
// request.
class CardBills : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last day is counted back from this clock. By the real one, the seeded bills would
        // grow older with the date and drop out of the recent list.
        sandbox.setClockForTesting([] { return kNow; });
        sandbox.setPictureBase("http://127.0.0.1:9");
        // The cards come before any bills, as setCardBills refuses a card asset the account does
        // not have.
        ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":1,"cardAssetId":11,"balance":"5.00","status":"ACTIVE"},)"
                                           R"({"cardId":2,"cardAssetId":12,"balance":"0.00","status":"ACTIVE"}])"));
    }

    nlohmann::json recent(const std::string& email, const std::string& cardAssetId)
    {
        return get("/cardAsset/fund/flow/recent", email, {{"cardAssetId", cardAssetId}});
    }
    // Page number and size are passed as text, so a test can send forms such as "00" or eighteen
    // digits exactly as written.
    nlohmann::json page(const std::string& email, const std::string& cardAssetId, const std::string& pageNo,
                        const std::string& pageSize = "20")
    {
        return get("/cardAsset/fund/flow/all", email,
                   {{"cardAssetId", cardAssetId}, {"pageNo", pageNo}, {"pageSize", pageSize}});
    }
    // Sends a GET as the account of that email, with a token issued for this one call, and returns
    // the parsed envelope. Refusals arrive here as an envelope too, so callers look at its code.
    nlohmann::json get(const std::string& path, const std::string& email,
                       std::vector<std::pair<std::string, std::string>> query)
    {
        ReceivedRequest request;
        request.method = "GET";
        request.path = path;
        request.query = std::move(query);
        request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(email)}};
        return nlohmann::json::parse(sandbox.answer(request)->body);
    }
    // Keeps the order of the list, so one comparison checks both which bills came and how they are
    // sorted. A null list gives no titles, just as an empty one does; only the envelope's code
    // tells a refusal from an empty page.
    std::vector<std::string> titles(const nlohmann::json& list)
    {
        std::vector<std::string> names;
        for (const auto& record : list) {
            names.push_back(record["title"]);
        }
        return names;
    }

    Sandbox sandbox;
};

TEST_F(CardBills, TheLastDaysBillsOfThatCardNewestFirst)
{
    // Seeded out of order, on both sides of the limit: the bill of exactly 24 hours (kNow -
    // 86'400'000) still counts as within the day, the one of 25 hours does not.
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 11,
                                     "[" + bill("older", kNow - 25 * kHour) + "," + bill("morning", kNow - 5 * kHour) + "," +
                                         bill("just now", kNow - 1000, "PENDING") + "," + bill("a day ago", kNow - 24 * kHour) +
                                         "]"));
    // One hour old, so it would appear among the recent bills of card asset 11 if the answer were
    // not limited to the card asked for.
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 12, "[" + bill("other card", kNow - kHour) + "]"));

    const auto envelope = recent(kAnn, "11");
    ASSERT_EQ(envelope["code"], 200) << envelope;
    EXPECT_EQ(titles(envelope["data"]), (std::vector<std::string>{"just now", "morning", "a day ago"}));
    const auto& first = envelope["data"][0];
    EXPECT_EQ(first["time"], kNow - 1000) << "milliseconds, as a number";
    EXPECT_EQ(first["status"], "PENDING");
    EXPECT_EQ(first["icon"], "http://127.0.0.1:9/files/assets/USD.png") << "pictures at this peer";
    EXPECT_EQ(titles(recent(kAnn, "12")["data"]), std::vector<std::string>{"other card"});
    EXPECT_EQ(titles(nlohmann::json::parse(sandbox.cardBills(kAnn, 11))),
              (std::vector<std::string>{"just now", "morning", "a day ago", "older"}))
        << "the reader keeps every bill";
}

TEST_F(CardBills, AnotherAccountsCardAssetIsRefusedAndSeedsCheckTheCard)
{
    // Card asset 11 has a recent bill, so Bob's refusal comes from whose card it is and not from
    // there being nothing to show.
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 11, "[" + bill("ann's", kNow) + "]"));
    // Another account's card asset, one that does not exist and an empty id get the same code and
    // null data, so the answer does not tell Bob which ids exist.
    for (const std::string cardAssetId : {"11", "99", ""}) {
        SCOPED_TRACE(cardAssetId);
        const auto envelope = recent("bob@example.com", cardAssetId);
        EXPECT_EQ(envelope["code"], 401);
        EXPECT_TRUE(envelope["data"].is_null()) << envelope;
    }
    EXPECT_FALSE(sandbox.setCardBills(kAnn, 99, "[]")) << "no such card";
    EXPECT_FALSE(sandbox.setCardBills(kAnn, 11, R"([{"title":"x","colour":"red"}])")) << "a key with no column";
    EXPECT_EQ(titles(nlohmann::json::parse(sandbox.cardBills(kAnn, 11))), std::vector<std::string>{"ann's"})
        << "a refused seed changes nothing";
}

TEST_F(CardBills, EveryBillOfThatCardPageByPageNewestFirst)
{
    // 45 bills a minute apart, the newest first in the seed's reverse order, and two of one moment.
    auto seeded = nlohmann::json::array();
    // Bill i is 45 - i minutes old: bill 0 is 45 minutes old and bill 44 one minute, so the seed
    // runs from oldest to newest.
    for (int i = 0; i < 45; ++i) {
        seeded.push_back(nlohmann::json::parse(bill("bill " + std::to_string(i), kNow - (45 - i) * 60'000)));
    }
    // As old as bill 44 but seeded after it, which makes 46 bills and puts a tie at the very top
    // of the order.
    seeded.push_back(nlohmann::json::parse(bill("same moment", kNow - 60'000)));
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 11, seeded.dump()));
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 12, "[" + bill("other card", kNow) + "]"));
    // The reader's full order is the measure for the pages below.
    const auto all = titles(nlohmann::json::parse(sandbox.cardBills(kAnn, 11)));
    ASSERT_EQ(all.size(), 46u);
    EXPECT_EQ(all.front(), "same moment") << "of one moment, the later row first";
    EXPECT_EQ(all[1], "bill 44");

    std::vector<std::string> paged;
    for (const char* number : {"1", "2", "3"}) {
        const auto envelope = page(kAnn, "11", number);
        ASSERT_EQ(envelope["code"], 200) << envelope;
        const auto list = titles(envelope["data"]["list"]);
        // 46 bills at 20 a page make 20, 20 and 6.
        EXPECT_EQ(list.size(), std::string(number) == "3" ? 6u : 20u) << number;
        paged.insert(paged.end(), list.begin(), list.end());
    }
    // Equal as a whole, so no bill is repeated or lost where one page ends and the next begins.
    EXPECT_EQ(paged, all);

    // Odd page numbers and sizes are answered 200 with the rows that fit, not refused.
    // 999999999999999999 times 50 is about 5 x 10^19, more than 64 bits hold, so the row to start
    // from cannot be a plain product. In the last case page 2 is empty only if the size is not cut
    // below 46.
    const struct {
        const char* pageNo;
        const char* pageSize;
        std::size_t count;
    } edges[] = {
        {"4", "20", 0},                     // past the end
        {"0", "2", 2},                      // a page below 1 is the first
        {"00", "1", 1},                     // zero, however written, is the first page
        {"999999999999999999", "50", 0},    // far past any table, not an overflow
        {"2", "999999999999999999", 0},
    };
    for (const auto& edge : edges) {
        SCOPED_TRACE(std::string(edge.pageNo) + " x " + edge.pageSize);
        const auto envelope = page(kAnn, "11", edge.pageNo, edge.pageSize);
        ASSERT_EQ(envelope["code"], 200) << envelope;
        EXPECT_EQ(envelope["data"]["list"].size(), edge.count);
    }
    // Bob asks for 11, which is Ann's, and for 99, which no account has here.
    for (const std::string cardAssetId : {"12", "99"}) {
        EXPECT_EQ(page("bob@example.com", cardAssetId == "12" ? "11" : cardAssetId, "1")["code"], 401);
    }
    EXPECT_EQ(titles(page(kAnn, "12", "1")["data"]["list"]), std::vector<std::string>{"other card"});
}

// The whole bill list of one card, and the bills of all the account's cards together, a page at
// a time; another account's card asset is refused.
TEST_F(CardBills, EveryBillOfOneCardAndOfAllCardsTogether)
{
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 11, "[" + bill("old", kNow - 30 * kHour) + "," + bill("new", kNow - kHour) + "]"));
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 12, "[" + bill("other card", kNow - 2 * kHour) + "]"));
    ASSERT_TRUE(sandbox.setCards("bob@example.com", R"([{"cardId":9,"cardAssetId":19,"status":"ACTIVE"}])"));
    // Bob's bill is the newest of all, so it would lead the list of all cards if accounts were
    // mixed.
    ASSERT_TRUE(sandbox.setCardBills("bob@example.com", 19, "[" + bill("bob's", kNow) + "]"));

    // The 30-hour-old bill separates this path from the recent one: it has no limit of a day.
    const auto billing = get("/cardAsset/billing", kAnn, {{"cardAssetId", "11"}});
    ASSERT_EQ(billing["code"], 200) << billing;
    EXPECT_EQ(titles(billing["data"]), (std::vector<std::string>{"new", "old"})) << "older than a day too";
    for (const std::string cardAssetId : {"19", "99", ""}) {
        EXPECT_EQ(get("/cardAsset/billing", kAnn, {{"cardAssetId", cardAssetId}})["code"], 401) << cardAssetId;
    }

    // Ann's three bills are 1, 2 and 30 hours old, and the middle one is on the other card. The
    // expected order therefore holds only if the cards are merged by time before the list is cut
    // into pages, and not listed card after card.
    const auto allCards = [&](const char* pageNo, const char* pageSize) {
        return titles(get("/cardAsset/fund/flow/allCards", kAnn, {{"pageNo", pageNo}, {"pageSize", pageSize}})["data"]["list"]);
    };
    EXPECT_EQ(allCards("1", "2"), (std::vector<std::string>{"new", "other card"}));
    EXPECT_EQ(allCards("2", "2"), std::vector<std::string>{"old"});
    EXPECT_EQ(allCards("3", "2"), std::vector<std::string>{});
}

} // namespace

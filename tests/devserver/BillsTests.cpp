// The peer's card bills: the recent bills of one of the account's card assets, newest first,
// within the last day of the peer's clock; another account's card asset is refused.
#include "devserver/Sandbox.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

using devserver::Sandbox;

namespace {

const char* const kAnn = "ann@example.com";
constexpr std::int64_t kNow = 1'750'000'000'000;
constexpr std::int64_t kHour = 3'600'000;

std::string bill(const std::string& title, std::int64_t time, const std::string& status = "SUCCESS")
{
    return nlohmann::json{{"amount", "-1.00"}, {"currency", "USD"}, {"decimalPlaces", 2}, {"icon", "/files/assets/USD.png"},
                          {"status", status},  {"symbol", "$"},     {"time", time},       {"title", title}}
        .dump();
}

class CardBills : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([] { return kNow; });
        sandbox.setPictureBase("http://127.0.0.1:9");
        ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":1,"cardAssetId":11,"balance":"5.00","status":"ACTIVE"},)"
                                           R"({"cardId":2,"cardAssetId":12,"balance":"0.00","status":"ACTIVE"}])"));
    }

    nlohmann::json recent(const std::string& email, const std::string& cardAssetId)
    {
        ReceivedRequest request;
        request.method = "GET";
        request.path = "/cardAsset/fund/flow/recent";
        request.query = {{"cardAssetId", cardAssetId}};
        request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(email)}};
        return nlohmann::json::parse(sandbox.answer(request)->body);
    }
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
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 11,
                                     "[" + bill("older", kNow - 25 * kHour) + "," + bill("morning", kNow - 5 * kHour) + "," +
                                         bill("just now", kNow - 1000, "PENDING") + "," + bill("a day ago", kNow - 24 * kHour) +
                                         "]"));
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
    ASSERT_TRUE(sandbox.setCardBills(kAnn, 11, "[" + bill("ann's", kNow) + "]"));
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

} // namespace

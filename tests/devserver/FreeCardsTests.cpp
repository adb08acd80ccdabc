// The peer's free-card activity: joining, the detail and the records of an account, a running
// participation that ends with its time, the seeds, and the store that keeps them.
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Clock.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>


using devserver::Sandbox;
using devserver::callSandbox;

namespace {

// The same instant in milliseconds is 1767225600000, which is what records carry in createTime, so
// changing this value changes the expected texts and the ages of the seeded participations below.
constexpr double kStart = 1767225600.0; // the virtual clock's start, seconds

// Each test gets its own sandbox, a token for Ann and a clock that moves when the test advances
// it. The helpers send real requests through callSandbox, so a test sees the same envelopes a
// client does; what is stored is read straight from the sandbox.
class FreeCards : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is replaced before the first request, so a join is stamped with kStart
        // exactly. The pointer is kept so that tests can advance the same clock.
        clock = &clock_control::useVirtual(kStart);
        token = sandbox.issueToken(kAnn);
    }
    // The choice of clock is not held by the fixture and would outlive it: without this, later
    // tests in the process, such as the store test below, would run on the virtual clock.
    void TearDown() override { clock_control::useSystem(); }

    nlohmann::json join(const std::string& categoryId)
    {
        return callSandbox(sandbox, "POST", "/activity/cardFree/join", token, {{"categoryId", categoryId}});
    }
    // The category travels in the query here, while a join sends it as a form field; the empty
    // braces are the form fields.
    nlohmann::json detail(const std::string& categoryId)
    {
        return callSandbox(sandbox, "GET", "/activity/cardFree/detail", token, {}, {{"categoryId", categoryId}});
    }
    // Returns just the data of the envelope, so the code of the answer is not visible through this
    // helper.
    nlohmann::json list(const std::string& path = "/activity/cardFree/records")
    {
        return callSandbox(sandbox, "GET", path, token)["data"];
    }
    // Keeps the order of the records, so comparing the result checks the sorting as well as the
    // statuses.
    static std::vector<std::string> statuses(const nlohmann::json& records)
    {
        std::vector<std::string> all;
        for (const auto& record : records) {
            all.push_back(record["status"]);
        }
        return all;
    }

    Sandbox sandbox;
    std::string token;
    VirtualClock* clock = nullptr;
};

TEST_F(FreeCards, AJoinRunsUntilItsTimeEndsAndOnlyThenMayBeJoinedAgain)
{
    const auto joined = join("3");
    EXPECT_EQ(joined["code"], 200) << joined;
    // A copy, compared again after the clock has moved.
    const auto records = list();
    ASSERT_EQ(records.size(), 1u) << records;
    const auto& first = records[0];
    EXPECT_EQ(first["status"], "ONGOING");
    EXPECT_EQ(first["createTime"], "1767225600000") << "now, from the app's clock";
    EXPECT_EQ(first["timeLimit"], 86400);
    EXPECT_EQ(first["requiredAmount"], "50");
    EXPECT_EQ(first["rechargedAmount"], "0");
    EXPECT_EQ(first["userId"], sandbox.accountId(kAnn));

    const auto shown = detail("3");
    EXPECT_EQ(shown["code"], 200);
    // The detail must show the very record the list shows, field for field.
    EXPECT_EQ(shown["data"]["on"], first);
    EXPECT_EQ(shown["data"]["activityInfo"],
              (nlohmann::json{{"cardId", 3}, {"currency", "USDT"}, {"requiredAmount", "50"}, {"timeLimit", 86400}}));

    clock->advance(3600);
    EXPECT_EQ(join("3")["code"], 200) << "joining again while it runs is a success";
    EXPECT_EQ(list().size(), 1u) << "and adds nothing";
    // Compared with the copy taken an hour earlier: the second join must leave the whole record
    // alone, its start time included, or the participation would be prolonged.
    EXPECT_EQ(list("/activity/cardFree/ongoing"), records);

    // 3600 + 82800 = 86400 seconds since the join. The limit itself already counts as ended; a
    // participation runs while less than its limit has passed.
    clock->advance(86400 - 3600); // exactly at its limit
    EXPECT_EQ(statuses(list()), std::vector<std::string>{"EXPIRED"});
    // Read from the sandbox without a route, after the list above, to show that the new status is
    // stored and not just worked out for the answer.
    EXPECT_EQ(nlohmann::json::parse(sandbox.freeCardParticipations(kAnn))[0]["status"], "EXPIRED") << "written so";
    EXPECT_EQ(list("/activity/cardFree/ongoing"), nlohmann::json::array());

    // One second more gives the second participation a later createTime than the first, so newest
    // first has one possible order.
    clock->advance(1);
    EXPECT_EQ(join("3")["code"], 200);
    EXPECT_EQ(statuses(list()), (std::vector<std::string>{"ONGOING", "EXPIRED"})) << "newest first";
    // Category 3 now has an expired and a running record; the detail has to pick the later one.
    EXPECT_EQ(detail("3")["data"]["on"]["status"], "ONGOING") << "the latest of the category";
}

TEST_F(FreeCards, AnActivityThePeerDoesNotOfferIsNotFound)
{
    // Category 3 exists, so "3 " and "-3" show that the whole text must be the number. The twenty
    // digits do not fit in 64 bits and must be refused, not wrapped round to some other category.
    for (const char* category : {"99", "0", "", "abc", "3 ", "-3", "99999999999999999999"}) {
        SCOPED_TRACE(category);
        // Both routes must refuse in the same words.
        for (const auto& answer : {join(category), detail(category)}) {
            EXPECT_EQ(answer["code"], 401);
            EXPECT_EQ(answer["msg"], "Activity not found");
        }
    }
    EXPECT_EQ(callSandbox(sandbox, "GET", "/activity/cardFree/detail", token)["msg"], "Activity not found");
    // None of the refused joins above may have left a record.
    EXPECT_EQ(list(), nlohmann::json::array());
    EXPECT_EQ(callSandbox(sandbox, "GET", "/activity/cardFree/records", "")["code"], 402);
}

TEST_F(FreeCards, TheDetailOffersAStyledProductAndNoParticipationBeforeAJoin)
{
    sandbox.setPictureBase("http://127.0.0.1:4321");
    const auto data = detail("3")["data"];
    // The key is absent, not null: contains would be true for a null.
    EXPECT_FALSE(data.contains("on"));
    EXPECT_EQ(data["card"]["id"], 3);
    // styleConfig is JSON text inside a JSON string, so it needs a parse of its own. Its icon is
    // the picture base set above followed by a path.
    const auto style = nlohmann::json::parse(data["card"]["styleConfig"].get<std::string>());
    EXPECT_EQ(style["icon"], "http://127.0.0.1:4321/files/cards/blue.png");
}

TEST_F(FreeCards, SeededParticipationsAreListedNewestFirstAndEndWithTheirTime)
{
    // Against the clock's start, category 1 began 225,600 seconds ago, category 2 3,600 and
    // category 4 125,600. Category 2 is within its day, category 4 is past its hour and becomes
    // EXPIRED, and category 1 stays SUCCESS although its day is over. Newest first gives 2, 4, 1,
    // which is neither the seeded order nor its reverse. The start time may be a text or a number.
    ASSERT_TRUE(sandbox.setFreeCardParticipations(
        kAnn, R"([{"categoryId":1,"status":"SUCCESS","createTime":"1767000000000","timeLimit":86400,)"
              R"("rechargedAmount":"100","requiredAmount":"100"},)"
              R"({"categoryId":2,"status":"ONGOING","createTime":1767222000000,"timeLimit":86400,)"
              R"("rechargedAmount":"12.5","requiredAmount":"30","cardId":7,"cardNumber":"4000"},)"
              R"({"categoryId":4,"status":"ONGOING","createTime":"1767100000000","timeLimit":3600}])"));
    const auto records = list();
    EXPECT_EQ(statuses(records), (std::vector<std::string>{"ONGOING", "EXPIRED", "SUCCESS"}));
    EXPECT_EQ(records[0]["rechargedAmount"], "12.5");
    EXPECT_EQ(records[0]["cardNumber"], "4000");
    EXPECT_EQ(records[0]["updateTime"], "1767222000000") << "an update time left out is the start";
    // The time at which the expiry was written, not the end of the limit, which would be
    // 1767103600000.
    EXPECT_EQ(records[1]["updateTime"], "1767225600000") << "expired now";
    EXPECT_EQ(statuses(list("/activity/cardFree/ongoing")), std::vector<std::string>{"ONGOING"});

    const char* refused[] = {
        R"([{"status":"ONGOING"}])",                                  // no category
        R"([{"categoryId":"x"}])",                                     // no whole number
        R"([{"categoryId":1,"userId":5}])",                            // the peer's own key
        R"([{"categoryId":1,"rechargedAmount":"-1"}])",                // no amount text
        R"([{"categoryId":1,"status":7}])",                            // of another kind
        R"({"categoryId":1})",                                         // no array
    };
    // A refused seed must leave the earlier three in place, so each round starts from the same
    // state.
    for (const char* json : refused) {
        EXPECT_FALSE(sandbox.setFreeCardParticipations(kAnn, json)) << json;
        EXPECT_EQ(list().size(), 3u) << "nothing changed: " << json;
    }
}

// Runs without the fixture, on the system clock. The day's limit of category 3 leaves ample time
// for the participation to be still running when it is read back.
TEST(FreeCardsStore, ParticipationsLastInTheStoreAndTheOperatorExpiresOne)
{
    // Declared before the sandboxes, so it is destroyed after them and the path lasts as long as
    // they use it.
    const TemporaryStore store("free");
    const std::filesystem::path path = store.path();
    {
        // The inner block destroys this sandbox before the second one opens the same path, so what
        // the second one knows of the join comes from the store.
        Sandbox first(path.string());
        ASSERT_EQ(callSandbox(first, "POST", "/activity/cardFree/join", first.issueToken(kAnn), {{"categoryId", "3"}})["code"],
                  200);
    }
    Sandbox second(path.string());
    auto kept = nlohmann::json::parse(second.freeCardParticipations(kAnn));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["categoryId"], 3);
    EXPECT_EQ(kept[0]["status"], "ONGOING");
    // Tried first, while category 3 is running: the command must match the category and not end
    // whichever participation it finds.
    EXPECT_EQ(second.operatorCommand("expire ann@example.com 2"),
              "error: ann@example.com has no running participation of category 2");
    EXPECT_EQ(second.operatorCommand("expire ann@example.com 3"),
              "expired participation " + kept[0]["id"].dump() + " of ann@example.com (category 3)");
    // Parsed afresh, since kept is a copy from before the command.
    EXPECT_EQ(nlohmann::json::parse(second.freeCardParticipations(kAnn))[0]["status"], "EXPIRED");
}
} // namespace

// The peer's invitations: each account's own code, the paged list of the accounts that signed
// up with it, and the statistics that follow them.
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using devserver::Sandbox;

namespace {

// Seeds invitees, cards and photos straight into a Sandbox, then reads the invite routes as kAnn
// and checks what they answer. The fixture's list() and statistics() issue a token for each call,
// expect the envelope's code 200 and hand back its data; names() and figures() reduce that to
// values a test compares in one line. GoogleTest builds a new fixture for each test, so codes and
// invitees never carry over from one to the next.
class Invitees : public ::testing::Test {
protected:
    nlohmann::json list(const std::string& searchType, const std::string& pageNo, const std::string& pageSize)
    {
        const auto envelope = devserver::callSandbox(sandbox, "GET", "/activity/invite/inviteRecord", sandbox.issueToken(kAnn),
                                                     {}, {{"searchType", searchType}, {"pageNo", pageNo}, {"pageSize", pageSize}});
        // EXPECT, since an ASSERT cannot stand in a function that returns a value: on another code
        // the failure is recorded and the read below still runs.
        EXPECT_EQ(envelope["code"], 200);
        return envelope["data"]["list"];
    }
    nlohmann::json statistics()
    {
        const auto envelope = devserver::callSandbox(sandbox, "GET", "/activity/invite/inviterData", sandbox.issueToken(kAnn));
        EXPECT_EQ(envelope["code"], 200);
        return envelope["data"];
    }
    // "<inviteCount> <inviteSuccess> <totalProfit>"
    std::string figures()
    {
        const auto data = statistics();
        // dump() would put quotes round a string, so the counts must be JSON numbers to match,
        // while get<std::string>() throws unless the profit is a string.
        return data["inviteCount"].dump() + " " + data["inviteSuccess"].dump() + " " + data["totalProfit"].get<std::string>();
    }
    std::vector<std::string> names(const std::string& searchType, const std::string& pageNo = "1",
                                   const std::string& pageSize = "20")
    {
        std::vector<std::string> all;
        for (const auto& record : list(searchType, pageNo, pageSize)) {
            all.push_back(record["name"]);
        }
        return all;
    }

    Sandbox sandbox;
};

TEST_F(Invitees, OnlyTheAccountsOfTheCodeNewestFirstAndCardHoldersSucceed)
{
    const std::string code = sandbox.inviteCode(kAnn);
    EXPECT_EQ(code.size(), 6u);
    EXPECT_EQ(sandbox.inviteCode(kAnn), code) << "made once, then kept";
    EXPECT_NE(sandbox.inviteCode("zed@example.com"), code);

    // Bob goes in before Erin, so newest first must give Erin, then Bob.
    sandbox.addInvitee(kAnn, "bob@example.com");
    sandbox.addInvitee("zed@example.com", "carol@example.com"); // another code
    sandbox.setNickname("dan@example.com", "Dan");               // no code at all
    sandbox.addInvitee(kAnn, "erin@example.com");
    // The card is what moves Bob to CARDHOLDER and SUCCESS; Erin, without one, stays REGISTERED.
    ASSERT_TRUE(sandbox.setCards("bob@example.com", R"([{"cardAssetId":1,"cardId":1,"currency":"USD"}])"));

    EXPECT_EQ(names("ALL"), (std::vector<std::string>{"erin", "bob"}));
    EXPECT_EQ(names("CARDHOLDER"), std::vector<std::string>{"bob"});
    // With one record a page, page 1 is Erin, page 2 Bob and page 3 empty, still under code 200.
    EXPECT_EQ(names("ALL", "2", "1"), std::vector<std::string>{"bob"});
    EXPECT_EQ(names("ALL", "3", "1"), std::vector<std::string>{}) << "past the end";

    const auto records = list("ALL", "1", "20");
    EXPECT_EQ(records[0]["completeStatus"], "REGISTERED");
    // No profit yet is an empty string here, whereas the statistics' total starts at "0".
    EXPECT_EQ(records[0]["profit"], "");
    EXPECT_EQ(records[1]["completeStatus"], "SUCCESS");
    EXPECT_EQ(records[1]["profit"], "10");
    EXPECT_TRUE(records[1]["userId"].is_number_integer());
    // The time is a string of digits; a stamp in seconds has ten of them and would fall far below
    // this bound.
    EXPECT_GT(std::stoll(records[1]["time"].get<std::string>()), 1'600'000'000'000LL) << "milliseconds";
}

TEST_F(Invitees, EachInviteeCarriesItsOwnPhoto)
{
    sandbox.setPictureBase("http://127.0.0.1:4000");
    sandbox.addInvitee(kAnn, "bob@example.com");
    sandbox.addInvitee(kAnn, "erin@example.com");
    sandbox.setProfilePhoto("bob@example.com", "/files/uploads/bob.png");
    const auto records = list("ALL", "1", "20");
    // Stops the test here, because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]["avatar"], "") << "erin has none";
    EXPECT_EQ(records[1]["avatar"], "http://127.0.0.1:4000/files/uploads/bob.png");
}

TEST_F(Invitees, ACodeOfTheTestsChoosingIsWhatSignUpsUse)
{
    sandbox.setInviteCode(kAnn, "AB12CD");
    EXPECT_EQ(sandbox.inviteCode(kAnn), "AB12CD");
    sandbox.addInvitee(kAnn, "bob@example.com");
    EXPECT_EQ(names("ALL"), std::vector<std::string>{"bob"});
}

TEST_F(Invitees, TheStatisticsFollowTheInviteesOfTheAccountAlone)
{
    sandbox.setInviteCode(kAnn, "AB12CD");
    sandbox.setPictureBase("http://127.0.0.1:4000");
    const auto first = statistics();
    EXPECT_EQ(first["inviteCode"], "AB12CD");
    EXPECT_EQ(first["inviteAddress"], "http://127.0.0.1:4000/register?inviteCode=AB12CD") << "the peer's own page";
    EXPECT_EQ(first["bind"], false);
    EXPECT_EQ(first["kyc"], false);
    EXPECT_EQ(figures(), "0 0 0");

    sandbox.addInvitee(kAnn, "bob@example.com");
    sandbox.addInvitee(kAnn, "carol@example.com");
    sandbox.addInvitee("zed@example.com", "erin@example.com"); // another account's invitee
    // A card held by another account's invitee must leave Ann's figures at "2 0 0".
    ASSERT_TRUE(sandbox.setCards("erin@example.com", R"([{"cardAssetId":3,"cardId":3,"currency":"USD"}])"));
    EXPECT_EQ(figures(), "2 0 0");
    ASSERT_TRUE(sandbox.setCards("bob@example.com", R"([{"cardAssetId":1,"cardId":1,"currency":"USD"}])"));
    // Each invitee with a card adds 10: one gives "2 1 10", both give "2 2 20".
    EXPECT_EQ(figures(), "2 1 10");
    ASSERT_TRUE(sandbox.setCards("carol@example.com", R"([{"cardAssetId":2,"cardId":2,"currency":"USD"}])"));
    EXPECT_EQ(figures(), "2 2 20");
    // Compared as parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(nlohmann::json::parse(sandbox.inviterData(kAnn)), statistics());

    // Now Ann is the invitee: bind tells of her own sign-up, and her two invitees above do not set
    // it.
    sandbox.addInvitee("zed@example.com", kAnn);
    sandbox.setIdentityStatus(kAnn, "APPROVED", "");
    EXPECT_EQ(statistics()["bind"], true) << "signed up with a code";
    EXPECT_EQ(statistics()["kyc"], true);
}

} // namespace

// The peer's transfers: the recent payees of an account, from its own transfers only.
#include "devserver/Sandbox.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using devserver::Sandbox;

namespace {

const char* const kAnn = "ann@example.com";

class RecentPayees : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"10.00"}])"));
        sandbox.setNickname("bob@example.com", "Bob");
    }

    // The envelope of the account's page of recent payees.
    nlohmann::json answer(const std::string& email, const std::string& pageNo, const std::string& pageSize)
    {
        ReceivedRequest request;
        request.method = "GET";
        request.path = "/transfers/recentTransfers";
        request.query = {{"pageNo", pageNo}, {"pageSize", pageSize}};
        request.headers = {{"Authorization", "Bearer " + sandbox.issueToken(email)}};
        return nlohmann::json::parse(sandbox.answer(request)->body);
    }
    // The payees' e-mail addresses on the page.
    std::vector<std::string> page(const std::string& email, const std::string& pageNo, const std::string& pageSize)
    {
        const auto envelope = answer(email, pageNo, pageSize);
        EXPECT_EQ(envelope["code"], 200);
        std::vector<std::string> emails;
        for (const auto& payee : envelope["data"]["list"]) {
            emails.push_back(payee["email"]);
        }
        return emails;
    }

    Sandbox sandbox;
};

TEST_F(RecentPayees, EachPayeeOnceMostRecentFirstPagedAndOwnTransfersOnly)
{
    EXPECT_EQ(page(kAnn, "1", "20"), std::vector<std::string>{}) << "no transfers yet";
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "bob@example.com", 1, "1.00"));
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "carol@example.com", 1, "2.00"));
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "bob@example.com", 1, "3.00"));
    ASSERT_TRUE(sandbox.setAssets("dan@example.com", R"([{"assetId":4,"currency":"EUR","balance":"9"}])"));
    ASSERT_TRUE(sandbox.addTransfer("dan@example.com", "erin@example.com", 4, "1"));

    const std::vector<std::string> bobThenCarol{"bob@example.com", "carol@example.com"};
    EXPECT_EQ(page(kAnn, "1", "20"), bobThenCarol);
    EXPECT_EQ(page(kAnn, "1", "1"), std::vector<std::string>{"bob@example.com"});
    EXPECT_EQ(page(kAnn, "2", "1"), std::vector<std::string>{"carol@example.com"});
    EXPECT_EQ(page(kAnn, "3", "1"), std::vector<std::string>{}) << "past the end";
    EXPECT_EQ(page(kAnn, "0", "x"), std::vector<std::string>{"bob@example.com"}) << "page 1 of 1";
    EXPECT_EQ(page("dan@example.com", "1", "20"), std::vector<std::string>{"erin@example.com"});
    EXPECT_EQ(page("erin@example.com", "1", "20"), std::vector<std::string>{}) << "paid, never paying";
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "10.00") << "a seeded transfer moves no money";
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

TEST_F(RecentPayees, APayeeIsSentAsItsAccountsRecord)
{
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "bob@example.com", 1, "1.00"));
    ASSERT_TRUE(sandbox.addTransfer(kAnn, "carol@example.com", 1, "1.00"));
    const auto list = answer(kAnn, "1", "20")["data"]["list"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], (nlohmann::json{{"email", "bob@example.com"}, {"id", list[1]["id"]}, {"nickname", "Bob"},
                                       {"profilePhoto", ""}}));
    EXPECT_TRUE(list[1]["id"].is_number_integer());
    EXPECT_EQ(list[0]["nickname"], "carol") << "no nickname of its own: the address before the @";
}

TEST_F(RecentPayees, ASeedFromAnAssetThePayerDoesNotHoldWritesNothing)
{
    EXPECT_FALSE(sandbox.addTransfer(kAnn, "bob@example.com", 2, "1.00"));
    EXPECT_FALSE(sandbox.addTransfer(kAnn, "bob@example.com", 1, "one"));
    EXPECT_FALSE(sandbox.addTransfer("zed@example.com", "bob@example.com", 1, "1"));
    EXPECT_FALSE(sandbox.hasAccount("zed@example.com"));
    EXPECT_EQ(page(kAnn, "1", "20"), std::vector<std::string>{});
}

} // namespace

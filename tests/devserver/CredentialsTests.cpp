// The peer's changes of a signed-in account's password and e-mail address: what each refuses
// (changing nothing), and what the account keeps when its address changes.
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace devserver {
namespace {

const std::string kNew = "ann.new@example.com";

class CredentialsTest : public testing::Test {
protected:
    void SetUp() override
    {
        sandbox.addAccount(kAnn, "old-pass1");
        sandbox.addAccount(kBob, "bob-pass1");
        token = sandbox.issueToken(kAnn);
    }

    nlohmann::json call(const std::string& method, const std::string& path, const std::string& bearer,
                        ReceivedRequest::Pairs fields = {})
    {
        return callSandbox(sandbox, method, path, bearer, std::move(fields));
    }
    int signIn(const std::string& email, const std::string& password)
    {
        return call("PUT", "/user/auth/login", "", {{"email", email}, {"password", password}})["code"];
    }

    Sandbox sandbox;
    std::string token;
};

TEST_F(CredentialsTest, ThePasswordChangesOnlyWithTheOldOne)
{
    const struct {
        ReceivedRequest::Pairs fields;
        int code;
    } refusals[] = {
        {{{"newPassword", "new-pass1"}}, 401},
        {{{"oldPassword", "old-pass1"}, {"newPassword", ""}}, 401},
        {{{"oldPassword", "wrong-pass1"}, {"newPassword", "new-pass1"}}, 603},
    };
    for (const auto& refusal : refusals) {
        EXPECT_EQ(call("PUT", "/user/auth/password/modify", token, refusal.fields)["code"], refusal.code);
        EXPECT_EQ(signIn(kAnn, "old-pass1"), 200) << "nothing changed";
    }
    EXPECT_EQ(call("PUT", "/user/auth/password/modify", "", {{"oldPassword", "old-pass1"}, {"newPassword", "x1"}})["code"],
              402);

    EXPECT_EQ(call("PUT", "/user/auth/password/modify", token, {{"oldPassword", "old-pass1"}, {"newPassword", "new-pass1"}})["code"],
              200);
    EXPECT_EQ(signIn(kAnn, "old-pass1"), 603);
    EXPECT_EQ(signIn(kAnn, "new-pass1"), 200);
    EXPECT_EQ(signIn(kBob, "bob-pass1"), 200) << "another account is untouched";
    EXPECT_EQ(call("GET", "/user/info", token)["code"], 200) << "the token stays";
}

TEST_F(CredentialsTest, TheAddressChangesWithBothCodesAndTheAccountKeepsWhatItHolds)
{
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"12.50"}])"));
    const auto id = sandbox.accountId(kAnn);
    ASSERT_EQ(call("POST", "/user/vcode/sendToCurrentUser", token, {{"type", "EMAIL"}})["code"], 200);
    ASSERT_EQ(call("POST", "/user/vcode/send", "", {{"dest", kNew}, {"type", "EMAIL"}})["code"], 200);
    ASSERT_EQ(call("POST", "/user/vcode/send", "", {{"dest", kBob}, {"type", "EMAIL"}})["code"], 200);
    const std::string oldCode = sandbox.lastCode(kAnn);
    const std::string newCode = sandbox.lastCode(kNew);
    const std::string wrong = oldCode == "000000" ? "111111" : "000000";

    const struct {
        std::string email, oldCode, newCode;
        int code;
    } refusals[] = {
        {"", oldCode, newCode, 401},
        {kNew, "", newCode, 401},
        {"not an address", oldCode, newCode, 401},
        {kAnn, oldCode, oldCode, 401},
        {kBob, oldCode, sandbox.lastCode(kBob), 601},
        {kNew, wrong, newCode, 630},
        {kNew, oldCode, wrong, 630},
        {kNew, newCode, oldCode, 630},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.email + " " + refusal.oldCode + " " + refusal.newCode);
        EXPECT_EQ(call("PUT", "/user/info/update/email", token,
                       {{"email", refusal.email}, {"oldCode", refusal.oldCode}, {"newCode", refusal.newCode}})["code"],
                  refusal.code);
        EXPECT_TRUE(sandbox.hasAccount(kAnn)) << "nothing changed";
        EXPECT_FALSE(sandbox.hasAccount(kNew));
    }

    EXPECT_EQ(call("PUT", "/user/info/update/email", token, {{"email", kNew}, {"oldCode", oldCode}, {"newCode", newCode}})["code"],
              200);
    EXPECT_FALSE(sandbox.hasAccount(kAnn));
    EXPECT_EQ(sandbox.accountId(kNew), id);
    EXPECT_EQ(call("GET", "/user/info", token)["data"]["email"], kNew) << "the token goes on working";
    EXPECT_EQ(sandbox.assetBalance(kNew, "USD"), "12.50");
    EXPECT_EQ(signIn(kNew, "old-pass1"), 200);
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

} // namespace
} // namespace devserver

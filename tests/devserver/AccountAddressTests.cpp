// An e-mail address is one account however its letters are cased: every route that finds an
// account by its address finds the one that signed up, which keeps the address as it was written.
// A phone number is one address in its E.164 form: the trunk prefix its region drops after the
// country code makes no other number, the zeros a region keeps do.
#include "devserver/service/RegionList.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/store/AddressKey.hpp"
#include "devserver/store/CodeStore.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace devserver {
namespace {

// Ann signed up as "Ann@example.com" (a phone's keyboard wrote the capital).
constexpr const char* kAnnAsWritten = "Ann@example.com";

class OneMailbox : public testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([this] { return now; });
        sandbox.addAccount(kAnnAsWritten, "pass-one1");
        sandbox.addAccount(kBob, "bob-pass1");
        annId = sandbox.accountId(kAnnAsWritten);
    }

    nlohmann::json call(const std::string& method, const std::string& path, const std::string& bearer,
                        ReceivedRequest::Pairs fields = {})
    {
        return callSandbox(sandbox, method, path, bearer, std::move(fields));
    }
    // A new code to the address, a minute after the one before.
    std::string codeFor(const std::string& address)
    {
        now += CodeStore::kResendMilliseconds;
        EXPECT_EQ(call("POST", "/user/vcode/send", "", {{"dest", address}, {"type", "EMAIL"}})["code"], 200);
        return sandbox.lastCode(address);
    }
    // The token of a sign-in with this spelling, or "" when it is refused: each a new one, with
    // a stamp of its own (the same sign-in again, in any case, is answered once).
    std::string signIn(const std::string& email, const std::string& password)
    {
        const auto answer = callSandbox(sandbox, "PUT", "/user/auth/login", "", {{"email", email}, {"password", password}}, {},
                                        std::to_string(now + ++signIns));
        return answer["code"] == 200 ? answer["data"]["token"].get<std::string>() : "";
    }
    std::string accountsLine() { return sandbox.operatorCommand("accounts"); }

    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
    std::int64_t annId = 0;
    int signIns = 0;
};

TEST_F(OneMailbox, EveryLookupByAddressFindsTheOneAccountInAnyCase)
{
    const std::string accounts = accountsLine();
    ASSERT_EQ(accounts.rfind("2 accounts", 0), 0u) << accounts;

    // Sign-in: the token is the account's, which answers with its address as written.
    const std::string token = signIn("ann@example.com", "pass-one1");
    ASSERT_FALSE(token.empty());
    const auto info = call("GET", "/user/info", token);
    EXPECT_EQ(info["data"]["id"], annId);
    EXPECT_EQ(info["data"]["email"], kAnnAsWritten);
    EXPECT_EQ(call("PUT", "/user/auth/login", "", {{"email", "ANN@EXAMPLE.COM"}, {"password", "pass-nine9"}})["msg"],
              "Incorrect account or password");

    // Sign-up: refused, nothing made.
    const auto signUp = call("POST", "/user/auth/register", "",
                             {{"email", "aNN@Example.com"}, {"password", "pass-two2"}, {"verificationCode", codeFor("aNN@Example.com")}});
    EXPECT_EQ(signUp["code"], 601);
    EXPECT_EQ(signUp["msg"], "Account exists");
    EXPECT_EQ(accountsLine(), accounts);

    // Password reset.
    EXPECT_EQ(call("PUT", "/user/auth/password/reset", "",
                   {{"email", "ann@EXAMPLE.com"}, {"password", "pass-three3"}, {"verificationCode", codeFor("ann@EXAMPLE.com")}})["code"],
              200);
    EXPECT_TRUE(signIn(kAnnAsWritten, "pass-one1").empty());
    EXPECT_EQ(call("GET", "/user/info", token)["code"], 402) << "the reset ended every sign-in";
    const std::string again = signIn(kAnnAsWritten, "pass-three3");
    EXPECT_FALSE(again.empty());

    // E-mail change: to another account's address in other capitals (told once both codes are
    // right), or to one's own.
    const std::string bob = sandbox.issueToken(kBob);
    now += CodeStore::kResendMilliseconds;
    ASSERT_EQ(call("POST", "/user/vcode/sendToCurrentUser", bob, {{"type", "EMAIL"}})["code"], 200);
    const std::string bobsCode = sandbox.lastCode(kBob);
    const auto taken = call("PUT", "/user/info/update/email", bob,
                            {{"email", "ANN@example.com"}, {"oldCode", bobsCode}, {"newCode", codeFor("ANN@example.com")}});
    EXPECT_EQ(taken["msg"], "Account exists");
    const auto own = call("PUT", "/user/info/update/email", again,
                          {{"email", "ann@example.com"}, {"oldCode", "123456"}, {"newCode", "123456"}});
    EXPECT_EQ(own["msg"], "That is already the account's e-mail address");
    EXPECT_EQ(accountsLine(), accounts);

    // Deletion, with the token of the sign-in in other capitals: the one account goes.
    EXPECT_EQ(call("PUT", "/user/auth/destruction", again, {{"verificationCode", codeFor("ANN@example.com")}})["code"], 200);
    EXPECT_FALSE(sandbox.hasAccount(kAnnAsWritten));
    EXPECT_FALSE(sandbox.hasAccount("ann@example.com"));
    EXPECT_TRUE(sandbox.hasAccount(kBob));
}

// A new account keeps its address as the person wrote it, and is found in any case from then on.
TEST_F(OneMailbox, ASignUpKeepsTheAddressAsWrittenAndSignsInInAnyCase)
{
    const auto signUp = call("POST", "/user/auth/register", "",
                             {{"email", "Cat@Example.com"}, {"password", "pass-one1"}, {"verificationCode", codeFor("cat@example.com")}});
    ASSERT_EQ(signUp["code"], 200);
    const std::string token = signIn("cat@example.com", "pass-one1");
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(call("GET", "/user/info", token)["data"]["email"], "Cat@Example.com");
    EXPECT_EQ(sandbox.accountId("CAT@EXAMPLE.COM"), signUp["data"]["userId"]);
}

// An SMS code goes only to a number libphonenumber finds valid: a message to any other would be
// paid for and reach no one. Such a number is refused in words, in the app's language, and no
// code is made for it; valid numbers, in the app's form and the regions' own, get theirs. (The
// United Kingdom's 07700 900xxx, set aside for drama, is no one's number.)
TEST_F(OneMailbox, AnSmsCodeGoesOnlyToAValidMobileNumber)
{
    const std::string invalid = "This is not a valid phone number: check the region and the number";
    const std::string notMobile = "This number cannot receive SMS codes: give a mobile number";
    const struct {
        const char* number;
        const std::string& refusal; // "" when the code is sent
    } cases[] = {
        {"+44-123", invalid},           {"+999-1234567", invalid},       {"+0-123456", invalid},
        {"+1-0000000000", invalid},     {"+44-7700900123", invalid},     {"+93-7700900123", invalid},
        // Mobiles, and North America's numbers, which may be either.
        {"+44-7400900123", ""},         {"+44-07400900123", ""},         {"+86-13800138000", ""},
        {"+1-2025550123", ""},          {"+225-0701020304", ""},         {"+93-701234567", ""},
        {"+852-51234567", ""},          {"+33-612345678", ""},
        // A fixed line, freephone, toll-free, premium rate: paid for, and no one reads it there.
        {"+44-2079460000", notMobile}  , {"+44-8001234567", notMobile}  , {"+1-8005550123", notMobile}  ,
        {"+44-9098790000", notMobile}  , {"+49-30123456", notMobile}  ,    {"+33-123456789", notMobile}  ,
        {"+81-312345678", notMobile}  ,  {"+39-0612345678", notMobile},
        // Satellite and international networks, which libphonenumber types as mobiles: no
        // country's, and paid for dearly.
        {"+870-301234567", notMobile},   {"+881-612345678", notMobile},   {"+882-3421234", notMobile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        now += CodeStore::kResendMilliseconds;
        const auto answer = call("POST", "/user/vcode/send", "", {{"dest", c.number}, {"type", "PHONE"}});
        EXPECT_EQ(answer["code"], c.refusal.empty() ? 200 : 401) << answer.dump();
        EXPECT_EQ(answer["msg"], c.refusal);
        EXPECT_EQ(sandbox.lastCode(c.number, "PHONE").empty(), !c.refusal.empty());
    }
    for (const char* number : {"+44-123", "+44-9098790000"}) {
        ReceivedRequest inChinese = sandboxRequest("POST", "/user/vcode/send", "", {{"dest", number}, {"type", "PHONE"}});
        inChinese.headers.emplace_back("GeneralParam", R"({"locale":"zh-Hans"})");
        EXPECT_EQ(sandboxAnswer(sandbox, inChinese)["msg"], number == std::string("+44-123") ? "手机号码无效，请检查地区和号码"
                                                                                                : "此号码无法接收短信验证码，请填写手机号码");
    }
}

// Each address and the one form it is kept in, as the app writes it ("+CC-NUMBER") and otherwise.
TEST(AddressKey, APhoneNumberIsKeptInItsE164FormAndAnythingElseAsBefore)
{
    const std::pair<const char*, const char*> cases[] = {
        // Italy and Côte d'Ivoire keep the zero: two numbers each.
        {"+39-0612345678", "+390612345678"},
        {"+39-612345678", "+39612345678"},
        {"+225-0701020304", "+2250701020304"},
        {"+225-701020304", "+225701020304"},
        // The United Kingdom drops its trunk 0, North America its 1: one number each, wherever
        // the separators are.
        {"+44-07700900123", "+447700900123"},
        {"+44-7700900123", "+447700900123"},
        {"+440-7700900123", "+447700900123"},
        {"+4-47700900123", "+447700900123"},
        {"+44 (0)7700 900123", "+447700900123"},
        {"+1-12025550123", "+12025550123"},
        {"+1-202-555-0123", "+12025550123"},
        {"+86-13800138000", "+8613800138000"},
        // What libphonenumber cannot read as a number stays "+" and its digits: no such country
        // code, too short, too long, nothing at all.
        {"+999-0123456", "+9990123456"},
        {"+0-44-7700900123", "+0447700900123"},
        {"+44-1", "+441"},
        {"+1-2345678901234567890123", "+12345678901234567890123"},
        {"+", "+"},
        // E-mail addresses in lower case; anything else as it is.
        {"Ann@Example.COM", "ann@example.com"},
        {"07700900123", "07700900123"},
    };
    for (const auto& [address, key] : cases) {
        EXPECT_EQ(addressKey(address), key) << address;
    }
}

// Separators make no other number, for the dialling code of every region the peer lists.
TEST(AddressKey, SeparatorsMakeNoOtherNumberInAnyListedRegion)
{
    for (const auto& region : nlohmann::json::parse(regionListJson())) {
        const std::string code = region["phoneCode"];
        const std::string key = addressKey("+" + code + "7700900123");
        EXPECT_TRUE(key.starts_with("+" + code)) << key;
        for (const std::string& spelling : {"+" + code + "-7700900123", "+" + code.substr(0, 1) + "-" + code.substr(1) + "770 090 0123",
                                            "+" + code + " (770) 090-0123"}) {
            EXPECT_EQ(addressKey(spelling), key) << spelling;
        }
    }
}

} // namespace
} // namespace devserver

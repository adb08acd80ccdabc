// The free-form texts the peer keeps are bounded: a nickname, a locale, an invitation code and any
// other field; what a record copies of a name too.
#include "devserver/service/FieldBounds.hpp"
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxFundFlow.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/devserver/TestHttp.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace devserver {
namespace {

constexpr std::int64_t kNow = 1'772'323'200'000; // 2026-03-01

// `count` times the character.
std::string repeated(const std::string& character, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += character;
    return text;
}

class FieldBounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([this] { return now; });
        token = sandbox.issueToken(kAnn);
        sandbox.setNickname(kAnn, "Ann");
    }
    // The request in the locale's words.
    nlohmann::json call(const std::string& method, const std::string& path, const std::string& bearer,
                        ReceivedRequest::Pairs fields, const std::string& locale = "en")
    {
        ReceivedRequest request = sandboxRequest(method, path, bearer, std::move(fields), std::to_string(now + ++sends));
        request.headers.emplace_back("GeneralParam", test_http::generalParam(locale));
        return sandboxAnswer(sandbox, request);
    }
    std::string user(const char* key) { return nlohmann::json::parse(sandbox.userInfo(kAnn))[key]; }

    std::int64_t now = kNow;
    int sends = 0;
    Sandbox sandbox;
    std::string token;
};

TEST_F(FieldBounds, ANicknameOrALocalePastItsBoundIsRefusedInWordsAndChangesNothing)
{
    struct Case {
        const char* field;
        std::string value;
        const char* english; // "" taken
        const char* chinese;
    };
    const Case cases[] = {
        {"nickname", repeated("a", kNicknameCharacters + 1), "Nickname is too long: at most 32 characters", "昵称过长，最多 32 个字符"},
        {"nickname", repeated("安", kNicknameCharacters + 1), "Nickname is too long: at most 32 characters", "昵称过长，最多 32 个字符"},
        {"nickname", repeated("安", kNicknameCharacters), "", ""}, // characters, not bytes
        {"locale", repeated("a", kLocaleCharacters + 1), "Locale must be a language tag such as en or zh-Hans",
         "语言设置须为语言标记，如 en 或 zh-Hans"},
        {"locale", "zh-Hans\n<script>", "Locale must be a language tag such as en or zh-Hans",
         "语言设置须为语言标记，如 en 或 zh-Hans"},
        {"locale", "zh-Hans", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " of " + std::to_string(c.value.size()) + " bytes");
        const std::string before = sandbox.userInfo(kAnn);
        const auto english = call("PUT", "/user/info/update", token, {{c.field, c.value}});
        if (std::string(c.english).empty()) {
            EXPECT_EQ(english["code"], 200);
            continue;
        }
        EXPECT_EQ(english["code"], 401);
        EXPECT_EQ(english["msg"], c.english);
        EXPECT_EQ(call("PUT", "/user/info/update", token, {{c.field, c.value}}, "zh-Hans")["msg"], c.chinese);
        EXPECT_EQ(sandbox.userInfo(kAnn), before);
    }
    EXPECT_EQ(user("nickname"), repeated("安", kNicknameCharacters));
}

TEST_F(FieldBounds, ASignUpWithAnInvitationCodePastItsBoundIsRefusedAndMakesNoAccount)
{
    const char* const newcomer = "new@example.com";
    ASSERT_EQ(call("POST", "/user/vcode/send", "", {{"dest", newcomer}, {"type", "EMAIL"}})["code"], 200);
    const auto signUp = [&](const std::string& inviteCode) {
        return call("POST", "/user/auth/register", "",
                    {{"email", newcomer}, {"password", "pass-one1"}, {"verificationCode", sandbox.lastCode(newcomer)},
                     {"inviteCode", inviteCode}});
    };
    EXPECT_EQ(signUp(repeated("A", kInviteCodeCharacters + 1))["msg"], "The invitation code is too long: at most 32 characters");
    EXPECT_FALSE(sandbox.hasAccount(newcomer));
    EXPECT_EQ(signUp(sandbox.inviteCode(kAnn))["code"], 200);
}

// Any other field the peer may keep (an address's street, a card's embossed name) is bounded
// too, before the route reads anything.
TEST_F(FieldBounds, AnyFieldPastTheBoundIsRefusedBeforeTheRouteReadsIt)
{
    const std::string street = repeated("x", kFieldCharacters + 1);
    const auto refused = call("POST", "/user/address/add", token,
                              {{"city", "Leeds"}, {"country", "GB"}, {"firstName", "A"}, {"lastName", "B"}, {"street", street}});
    EXPECT_EQ(refused["code"], 401);
    EXPECT_EQ(refused["msg"], "The field street is too long: at most 8192 characters");
    EXPECT_EQ(call("POST", "/user/address/add", token, {{"street", street}}, "zh-Hans")["msg"], "字段 street 过长，最多 8192 个字符");
    EXPECT_EQ(sandbox.addresses(kAnn), "[]");
    EXPECT_EQ(call("GET", "/user/info", token, {{"x", street}})["code"], 401) << "a query value as well";
}

// A name kept before the bound (or seeded) is copied into a payee's records cut to the bound.
TEST_F(FieldBounds, ATransferCopiesThePayersNameCutToTheBound)
{
    sandbox.setNickname(kAnn, repeated("n", 100'000));
    ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"5"}])"));
    sandbox.proveSession(token);
    ASSERT_EQ(call("POST", "/transfers/user", token,
                   {{"fromAssetId", "1"}, {"account", std::to_string(sandbox.accountId(kBob))}, {"fromAmount", "1"}})["code"],
              200);
    const auto bobs = nlohmann::json::parse(sandbox.fundFlows().page(kBob, 1, "2026-03", "TRANSFER"))["list"];
    ASSERT_EQ(bobs.size(), 1u);
    EXPECT_EQ(bobs[0]["title"], "Transfer from " + repeated("n", kNicknameCharacters));
}

} // namespace
} // namespace devserver

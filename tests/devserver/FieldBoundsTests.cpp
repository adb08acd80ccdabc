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
        {"locale", "zh-Hans <script>", "Locale must be a language tag such as en or zh-Hans",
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

// Bytes that are not UTF-8 are refused where the fields are read, before any route counts or
// keeps them: 200,000 bytes of 0x80 are no nickname of no characters. A key that is not is named
// by no message.
TEST_F(FieldBounds, TextThatIsNotUTF8IsRefusedInWordsAndKeepsNothing)
{
    const std::string stray(200'000, '\x80');
    const std::string cases[] = {stray, "Ann\xC0\xAF", "\xED\xA0\x80", "Ann\xF4\x90\x80\x80", "Ann\xE4\xB8"};
    for (const std::string& nickname : cases) {
        SCOPED_TRACE(nickname.size());
        const auto english = call("PUT", "/user/info/update", token, {{"nickname", nickname}});
        EXPECT_EQ(english["code"], 401);
        EXPECT_EQ(english["msg"], "Nickname is not valid UTF-8 text");
        EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", nickname}}, "zh-Hans")["msg"],
                  "昵称不是有效的 UTF-8 文本");
    }
    EXPECT_EQ(user("nickname"), "Ann");
    EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nick\xFFname", "Bo"}})["msg"], "A field is not valid UTF-8 text");
    ReceivedRequest lookUp = sandboxRequest("GET", "/user/info/profile", token, {});
    lookUp.query = {{"userIdOrEmail", stray}};
    EXPECT_EQ(sandboxAnswer(sandbox, lookUp)["msg"], "The field userIdOrEmail is not valid UTF-8 text") << "a query value too";
}

// Characters are counted as a person counts them, by the platform's one counter, and a text is
// held to bytes besides: a 2 MiB street is refused however it is written, a flag is one character.
TEST_F(FieldBounds, EveryBoundCountsCharactersAsAPersonDoesAndNoTextIsMegabytes)
{
    const std::size_t twoMiB = 2 * 1024 * 1024;
    const std::string streets[] = {std::string(twoMiB, 'x'), std::string(twoMiB, '\x80'),
                                   "a" + repeated("\xCC\x81", twoMiB / 2), repeated("\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7", twoMiB / 8)};
    for (const std::string& street : streets) {
        const auto refused = call("POST", "/user/address/add", token, {{"city", "Leeds"}, {"country", "GB"}, {"street", street}});
        EXPECT_EQ(refused["code"], 401) << street.substr(0, 8);
    }
    EXPECT_EQ(sandbox.addresses(kAnn), "[]");

    const std::string flags = repeated("\xF0\x9F\x87\xAC\xF0\x9F\x87\xA7", kNicknameCharacters); // 32 flags of two code points
    EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", flags}})["code"], 200);
    EXPECT_EQ(user("nickname"), flags);
    EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", flags + "\xC3\xA9"}})["msg"],
              "Nickname is too long: at most 32 characters");
    const std::string marked = "e" + repeated("\xCC\x81", 300); // one character of 601 bytes
    EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", marked}})["msg"], "Nickname is too long: at most 32 characters");
}

// No field another person may be shown holds a control or a direction control: "Bob" followed by
// U+202E, an escape sequence, a line break, a byte-order mark. Refused in words, nothing kept;
// letters, marks and emoji sequences are text. A password is compared, never shown: it is not held
// to this.
TEST_F(FieldBounds, ControlsAndDirectionControlsAreRefusedInEveryFieldAPersonIsShown)
{
    const std::string hidden[] = {"Bob\xE2\x80\xAE" "ecnalab", std::string("Bo\0b", 4), "Bob\x1B[31m", "Bob\n", "Bob\r",
                                  "Bob\t", "Bob\x7F", "Bob\xC2\x85", "Bob\xC2\x9B", "Bob\xE2\x80\x8F",
                                  "Bob\xE2\x80\x8E", "Bob\xD8\x9C", "Bob\xE2\x81\xA6", "Bob\xE2\x81\xA9", "Bob\xE2\x80\xAA",
                                  "Bob\xE2\x80\xA8"};
    for (const std::string& name : hidden) {
        SCOPED_TRACE(nlohmann::json(name).dump());
        const auto refused = call("PUT", "/user/info/update", token, {{"nickname", name}});
        EXPECT_EQ(refused["code"], 401);
        EXPECT_EQ(refused["msg"], "Nickname holds a control or text-direction character");
        EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", name}}, "zh-Hans")["msg"],
                  "昵称含有控制字符或文字方向字符");
        EXPECT_EQ(call("POST", "/user/address/add", token, {{"city", "Leeds"}, {"country", "GB"}, {"firstName", name}})["msg"],
                  "The field firstName holds a control or text-direction character");
    }
    EXPECT_EQ(user("nickname"), "Ann");
    EXPECT_EQ(sandbox.addresses(kAnn), "[]");

    for (const std::string name : {"Zo\xC3\xAB", "\xE5\xAE\x89", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", "Ann Lee"}) {
        EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", name}})["code"], 200) << name;
    }
    EXPECT_EQ(call("PUT", "/user/auth/login", "", {{"email", kAnn}, {"password", "pass\xE2\x80\xAE" "1"}})["msg"],
              "Incorrect account or password")
        << "a wrong password, judged as one";
}

// Characters that show nothing or mean nothing yet are refused by Unicode's classes
// (Default_Ignorable_Code_Point, Cf, Co, Cn) in every field, and a nickname of no visible character
// too: a payee cannot be shown "Bob" with a hidden difference, nor a name of blanks. What ordinary
// names in Chinese, Persian, Hindi and emoji need of those classes is kept.
TEST_F(FieldBounds, InvisibleCharactersAreRefusedByTheirClassAndOrdinaryNamesAreKept)
{
    const std::string invisible[] = {
        "Bo\u200Bb",            // zero-width space (Cf, ignorable)
        "Bob\u2060",            // word joiner
        "Bob\u206A", "Bob\u206F", // deprecated format characters
        "Bob\uFFF9", "Bob\uFFFB", // interlinear annotation
        "Bob\U000E0062",        // a tag character
        "Bo\u00ADb",            // soft hyphen
        "\u3164",               // Hangul filler (a letter that is ignorable)
        "Bob\u180E",            // Mongolian vowel separator
        "\uFEFFBob",            // byte-order mark
        "Bob\uFDD0", "Bob\U0010FFFF", // noncharacters
        "Bob\uE000", "Bob\U000F0041", // private use
        "Bob\u0378",            // unassigned
        "Bo\u200Db",            // a joiner that joins nothing
    };
    for (const std::string& name : invisible) {
        SCOPED_TRACE(nlohmann::json(name).dump());
        const auto refused = call("PUT", "/user/info/update", token, {{"nickname", name}});
        EXPECT_EQ(refused["code"], 401);
        EXPECT_EQ(refused["msg"], "Nickname holds an invisible or unassigned character");
        EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", name}}, "zh-Hans")["msg"], "昵称含有不可见或未分配的字符");
        EXPECT_EQ(call("POST", "/user/address/add", token, {{"city", "Leeds"}, {"country", "GB"}, {"firstName", name}})["msg"],
                  "The field firstName holds an invisible or unassigned character");
    }
    for (const std::string blank : {"", "   ", "\u3000", "\u00A0 \u2003"}) {
        SCOPED_TRACE(nlohmann::json(blank).dump());
        EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", blank}})["msg"], "Nickname has no visible character");
        EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", blank}}, "zh-Hans")["msg"], "昵称没有可见的字符");
    }
    EXPECT_EQ(user("nickname"), "Ann");
    EXPECT_EQ(sandbox.addresses(kAnn), "[]");
    EXPECT_EQ(call("PUT", "/user/info/update", token, {{"locale", "en"}})["code"], 200) << "a form without a nickname";

    const std::string ordinary[] = {
        "李小龙", "محمد علي", "\u0645\u06CC\u200C\u0646\u0627", // Persian with its non-joiner
        "\u0915\u094D\u200D\u0937\u093E", // Devanagari with a joiner after the virama
        "Ann 👩\u200D👩\u200D👧", "Zoë ❤\uFE0F", "👩🏽\u200D💻 Priya", "🇬🇧 Ann",
    };
    for (const std::string& name : ordinary) {
        EXPECT_EQ(call("PUT", "/user/info/update", token, {{"nickname", name}})["code"], 200) << name;
        EXPECT_EQ(user("nickname"), name);
    }
}

// A name kept before the rule on characters is shown to a payee without them, its bytes that are
// not UTF-8 as U+FFFD: the look-up cannot show "Bob" spoofed.
TEST_F(FieldBounds, ANameKeptBeforeTheRuleIsShownWithoutItsControls)
{
    sandbox.setNickname(kBob, "Bob\xE2\x80\xAE" "ecnalab\x1B[2J\n\xEF\xBB\xBF\x80\u200B\uE000");
    ReceivedRequest lookUp = sandboxRequest("GET", "/user/info/profile", token, {});
    lookUp.query = {{"userIdOrEmail", kBob}};
    EXPECT_EQ(sandboxAnswer(sandbox, lookUp)["data"]["nickname"], "Bobecnalab[2J\xEF\xBF\xBD");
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

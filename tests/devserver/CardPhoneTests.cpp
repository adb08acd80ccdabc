// The peer's phone numbers of cards: a change is written on the account's card, only for a
// number the account verified with an SMS code in the last ten minutes; refusals write nothing,
// and the number lasts when the store is opened again.
#include "devserver/service/Sandbox.hpp"
#include "devserver/service/SandboxCardPhone.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/support/TemporaryStore.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using devserver::Sandbox;

namespace {

using Phone = std::optional<std::pair<std::string, std::string>>;

// Checks the two steps that put a phone number on a card: verifyPhone() has an account prove a
// number with its SMS code, then changePhone() asks for that number on one card, and
// sandbox.cardPhone() reads back what was stored. The verification is tied to the account whose
// token checked the code, to the number and to the time, and the tests vary these one by one.
// changePhone() proves the session before each request, so the refusals seen here concern the
// card, the fields or the number. A card without a number reads as a pair of empty texts, a card
// the account does not have as nullopt.
nlohmann::json changePhone(Sandbox& sandbox, const std::string& token, const std::string& cardId,
                           const std::string& countryCode, const std::string& mobile)
{
    ReceivedRequest request;
    request.method = "POST";
    request.path = "/card/changePhone";
    request.headers = {{"Authorization", "Bearer " + token}};
    request.fields = {{"cardId", cardId}, {"countryCode", countryCode}, {"mobilePhone", mobile}};
    request.plainText = "cardId=" + cardId + "&countryCode=" + countryCode + "&mobilePhone=" + mobile;
    request.body = std::make_shared<const std::string>(*request.plainText);
    sandbox.proveSession(token); // the e-mail code the app's sheet verifies first
    return nlohmann::json::parse(sandbox.answer(request)->body);
}

// The number ("+86-13800000000") verified with its last SMS code, with the token ("" signed out).
int verifyPhone(Sandbox& sandbox, const std::string& token, const std::string& dest)
{
    // The code is asked for without a token even when one is given for the check, so what ties the
    // number to an account is the token on the verify request. This answer is not looked at; a
    // failed send shows in the returned code.
    devserver::callSandbox(sandbox, "POST", "/user/vcode/send", "", {{"dest", dest}, {"type", "PHONE"}});
    return devserver::callSandbox(sandbox, "PUT", "/user/vcode/verify", token,
                                  {{"dest", dest}, {"type", "PHONE"}, {"verificationCode", sandbox.lastCode(dest, "PHONE")}})
        ["code"]
            .get<int>();
}

TEST(CardPhone, AChangeIsWrittenOnTheAccountsCardAndRefusalsWriteNothing)
{
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":7,"cardAssetId":17,"status":"ACTIVE"}])"));
    ASSERT_TRUE(sandbox.setCards(kBob, R"([{"cardId":9,"cardAssetId":19,"status":"ACTIVE"}])"));
    const std::string token = sandbox.issueToken(kAnn);
    // This number is verified before the refusals, so that it is ready for the accepted change
    // further down.
    ASSERT_EQ(verifyPhone(sandbox, token, "+86-13800000000"), 200);
    struct Case {
        const char* what;
        const char* cardId;
        const char* countryCode;
        const char* mobile;
    };
    // The number 138 is never verified, yet the wrong cards get 401 and not the 630 of an
    // unverified number: the card is checked first. In the last two cases the card is Ann's own
    // and one part of the number is blank.
    for (const Case& c : std::vector<Case>{{"another account's card", "9", "+86", "138"},
                                           {"no such card", "8", "+86", "138"},
                                           {"no card", "", "+86", "138"},
                                           {"no dialling code", "7", "", "138"},
                                           {"no number", "7", "+86", ""}}) {
        SCOPED_TRACE(c.what);
        const auto answer = changePhone(sandbox, token, c.cardId, c.countryCode, c.mobile);
        EXPECT_EQ(answer["code"], 401);
        EXPECT_FALSE(answer["msg"].get<std::string>().empty());
        // Read after each case, so a refusal that still wrote something is reported under its own
        // trace.
        EXPECT_EQ(sandbox.cardPhone(kAnn, 7), (Phone{{"", ""}}));
    }
    EXPECT_EQ(sandbox.cardPhone(kBob, 9), (Phone{{"", ""}}));

    // One verification serves both rounds, and the second leaves the same number in place.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(changePhone(sandbox, token, "7", "+86", "13800000000")["code"], 200);
        EXPECT_EQ(sandbox.cardPhone(kAnn, 7), (Phone{{"+86", "13800000000"}})) << "the same request again changes nothing more";
    }
    EXPECT_EQ(sandbox.cardPhone(kAnn, 8), std::nullopt);
}

TEST(CardPhone, TheNumberLastsWhenTheStoreIsOpenedAgain)
{
    // Declared outside both blocks so that the store's path outlives the two sandboxes that open
    // it in turn.
    const TemporaryStore store("card-phone");
    const std::filesystem::path path = store.path();
    {
        Sandbox sandbox(path.string());
        ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":7,"cardAssetId":17,"status":"ACTIVE"}])"));
        const std::string token = sandbox.issueToken(kAnn);
        ASSERT_EQ(verifyPhone(sandbox, token, "+44-7400900123"), 200);
        EXPECT_EQ(changePhone(sandbox, token, "7", "+44", "7400900123")["code"], 200);
    }
    {
        // The first sandbox is closed by now and nothing is seeded here, so the card and its
        // number can come only from the store on disk.
        Sandbox sandbox(path.string());
        EXPECT_EQ(sandbox.cardPhone(kAnn, 7), (Phone{{"+44", "7400900123"}}));
    }
}

// The peer writes a number only once this account has proved it holds it: verified with the
// number's SMS code and the account's token, within the last ten minutes.
TEST(CardPhone, OnlyANumberTheAccountVerifiedInTheLastTenMinutesIsWritten)
{
    Sandbox sandbox;
    std::int64_t now = 1'700'000'000'000;
    // The clock reads now by reference, so each later change of now moves the peer's time at once.
    sandbox.setClockForTesting([&now] { return now; });
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":7,"cardAssetId":17,"status":"ACTIVE"}])"));
    const std::string ann = sandbox.issueToken(kAnn);
    const std::string bob = sandbox.issueToken(kBob);
    // True only while the card still has no number, so this helper serves only before the first
    // accepted change, which is why that change comes last.
    const auto refused = [&](const char* mobile) {
        const auto answer = changePhone(sandbox, ann, "7", "+44", mobile);
        EXPECT_EQ(answer["code"], 630);
        EXPECT_EQ(answer["msg"], "Verify the new number with an SMS code first");
        return sandbox.cardPhone(kAnn, 7) == Phone{{"", ""}};
    };
    EXPECT_TRUE(refused("7400900001")) << "never verified";
    // The clock stands still through these cases, so none is refused for age. Each verification
    // uses a number of its own, as a second code to the same number would have to wait a minute.
    ASSERT_EQ(verifyPhone(sandbox, "", "+44-7400900002"), 200);
    EXPECT_TRUE(refused("7400900002")) << "verified by no one signed in";
    ASSERT_EQ(verifyPhone(sandbox, bob, "+44-7400900003"), 200);
    EXPECT_TRUE(refused("7400900003")) << "verified by another account";
    // This verification is used twice: now to show that it does not cover 7400900005, and later,
    // once the clock has moved, to show that it runs out.
    ASSERT_EQ(verifyPhone(sandbox, ann, "+44-7400900004"), 200);
    EXPECT_TRUE(refused("7400900005")) << "another number than the one verified";
    EXPECT_EQ(devserver::callSandbox(sandbox, "PUT", "/user/vcode/verify", ann,
                                     {{"dest", "+44-7400900006"}, {"type", "PHONE"}, {"verificationCode", "000000"}})["code"],
              630);
    EXPECT_TRUE(refused("7400900006")) << "a wrong code verifies nothing";

    // The limit itself is already too late: a verification exactly kVerifiedPhoneMilliseconds old
    // is refused, and one a millisecond younger is accepted below.
    now += devserver::kVerifiedPhoneMilliseconds;
    EXPECT_TRUE(refused("7400900004")) << "verified ten minutes ago";
    // Verifying the number again starts a new period; the old, lapsed verification does not stand
    // in the way.
    ASSERT_EQ(verifyPhone(sandbox, ann, "+44-7400900004"), 200);
    now += devserver::kVerifiedPhoneMilliseconds - 1;
    EXPECT_EQ(changePhone(sandbox, ann, "7", "+44", "7400900004")["code"], 200);
    EXPECT_EQ(sandbox.cardPhone(kAnn, 7), (Phone{{"+44", "7400900004"}}));
}

// A number written with the zero after its country code, or without, is the one number verified.
TEST(CardPhone, ANumberVerifiedWithTheZeroAfterTheCountryCodeIsTheSameNumber)
{
    Sandbox sandbox;
    ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":7,"cardAssetId":17,"status":"ACTIVE"}])"));
    const std::string ann = sandbox.issueToken(kAnn);
    // The zero is dropped only for the comparison: 07400900123 verified and 7400900123 asked for
    // count as one number, while the card keeps the text of the change request.
    ASSERT_EQ(verifyPhone(sandbox, ann, "+44-07400900123"), 200);
    EXPECT_EQ(changePhone(sandbox, ann, "7", "+44", "7400900123")["code"], 200);
    EXPECT_EQ(sandbox.cardPhone(kAnn, 7), (Phone{{"+44", "7400900123"}})) << "written as sent";
}

} // namespace

// A code proves one operation on the peer: every operation the app asks the e-mail code for (a
// transfer, a USDT withdraw, the card data and their report, the PIN, the card's phone, its lock,
// suspension and cancellation) is made only by a sign-in that verified its own e-mail code
// lately, and each spends it.
#include "devserver/http/ApiRoutes.hpp"
#include "devserver/service/OperationProofs.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/devserver/SandboxCall.hpp"
#include "tests/devserver/TestAccounts.hpp"
#include "tests/devserver/TestHttp.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

using devserver::Sandbox;

namespace {

constexpr std::int64_t kStart = 1'700'000'000'000;
constexpr const char* kPhone = "+44-7400900123";

// The routes the app sends only after the e-mail code sheet (Common::userVerification) has
// proven the user: the card's operations of its menu, its data and their report, and the money
// that leaves the account.
const std::set<std::string> kGuardedByTheApp = {
    "GET /card/cvv",           "POST /card/cvv/update",       "POST /card/changePIN",
    "POST /card/changePhone",  "POST /card/updateLockStatus", "POST /card/updaSuspendStatus",
    "POST /card/cancelCard",   "POST /transfers/user",        "POST /crypto/usdt/withdraw",
};

// Ann: USD 100 and USDT 50, an ACTIVE card 12 with its data; Bob: an account to pay.
class OperationProofs : public ::testing::Test {
protected:
    void SetUp() override
    {
        sandbox.setClockForTesting([this] { return now; });
        ASSERT_TRUE(sandbox.setAssets(kAnn, R"([{"assetId":1,"currency":"USD","decimalPlaces":2,"balance":"100"},)"
                                            R"({"assetId":2,"currency":"USDT","decimalPlaces":6,"balance":"50"}])"));
        ASSERT_TRUE(sandbox.setCards(kAnn, R"([{"cardId":12,"cardAssetId":112,"balance":"1","status":"ACTIVE"},)"
                                           R"({"cardId":13,"cardAssetId":113,"balance":"0","status":"ACTIVE"},)"
                                           R"({"cardId":14,"cardAssetId":114,"balance":"2","status":"ACTIVE","currency":"USD","decimalPlaces":2},)"
                                           R"({"cardId":15,"cardAssetId":115,"balance":"0","status":"ACTIVE"}])"));
        ASSERT_TRUE(sandbox.setCardData(kAnn, 12, R"({"cardHolder":"ANN LEE","cardNumber":"4000123412341234",)"
                                                  R"("cardCvv":"731","expireMonth":"05","expireYear":"2027"})"));
        ASSERT_TRUE(sandbox.setCardData(kAnn, 15, R"({"cardHolder":"ANN LEE","channel":"UTGL","url":"https://example.com/d"})"));
        sandbox.accountId(kBob);
        ann = sandbox.issueToken(kAnn);
        // The new number of the card's phone, verified by SMS as the phone page does first.
        ASSERT_EQ(call(request("POST", "/user/vcode/send", "", {{"dest", kPhone}, {"type", "PHONE"}}))["code"], 200);
        ASSERT_EQ(call(request("PUT", "/user/vcode/verify", ann,
                               {{"dest", kPhone}, {"type", "PHONE"}, {"verificationCode", sandbox.lastCode(kPhone, "PHONE")}}))
                      ["code"],
                  200);
    }
    void TearDown() override { EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{}); }

    // The request as the app sends it: stamped now, in the locale's words.
    ReceivedRequest request(const std::string& method, const std::string& path, const std::string& token,
                            ReceivedRequest::Pairs values, const std::string& locale = "en")
    {
        ReceivedRequest request = devserver::sandboxRequest(method, path, token, {}, std::to_string(now));
        if (method == "GET") {
            request.query = std::move(values);
            request.plainText.reset();
        } else {
            request = devserver::sandboxRequest(method, path, token, std::move(values), std::to_string(now));
        }
        request.headers.emplace_back("GeneralParam", test_http::generalParam(locale));
        return request;
    }
    nlohmann::json call(const ReceivedRequest& request) { return devserver::sandboxAnswer(sandbox, request); }
    // The e-mail code sheet: a code to the signed-in user, checked with the sign-in's token.
    nlohmann::json verifyCode(const std::string& token)
    {
        EXPECT_EQ(call(request("POST", "/user/vcode/sendToCurrentUser", token, {{"type", "EMAIL"}}))["code"], 200);
        return call(request("PUT", "/user/vcode/verify", token,
                            {{"dest", kAnn}, {"type", "EMAIL"}, {"verificationCode", sandbox.lastCode(kAnn)}}));
    }

    struct Route {
        const char* name;
        std::function<ReceivedRequest(const std::string& token)> send;
        std::function<std::string()> state; // what the operation changes, as a text
        bool once = true;                   // under the repeat guard
    };
    std::vector<Route> routes()
    {
        const std::string bob = std::to_string(sandbox.accountId(kBob));
        return {
            {"transfer",
             [=, this](const std::string& token) {
                 return request("POST", "/transfers/user", token, {{"fromAssetId", "1"}, {"account", bob}, {"fromAmount", "1"}});
             },
             [this] { return sandbox.assetBalance(kAnn, "USD").value_or(""); }},
            {"USDT withdraw",
             [this](const std::string& token) {
                 return request("POST", "/crypto/usdt/withdraw", token,
                                {{"address", "TQn9Y2khEsLJW1ChVWFMSMeRDow5KcbLSE"}, {"network", "TRC20"}, {"receiveAmount", "9.9"}, {"withdrawAmount", "10"}});
             },
             [this] { return sandbox.assetBalance(kAnn, "USDT").value_or(""); }},
            {"card data",
             [this](const std::string& token) { return request("GET", "/card/cvv", token, {{"cardId", "12"}}); },
             [] { return std::string(); },
             false},
            {"PIN",
             [this](const std::string& token) {
                 return request("POST", "/card/changePIN", token, {{"cardId", "12"}, {"pin", "246810"}});
             },
             [this] { return std::string(sandbox.isCardPIN(kAnn, 12, "246810") ? "set" : "unset"); }},
            {"card data report",
             [this](const std::string& token) {
                 return request("POST", "/card/cvv/update", token,
                                {{"cardId", "15"}, {"cardNumber", "5236000011112222"}, {"cvv", "123"},
                                 {"expireMonth", "01"}, {"expireYear", "2030"}});
             },
             [this] { return sandbox.cardData(kAnn, 15); },
             false},
            {"card's phone",
             [this](const std::string& token) {
                 return request("POST", "/card/changePhone", token,
                                {{"cardId", "12"}, {"countryCode", "+44"}, {"mobilePhone", "7400900123"}});
             },
             [this] {
                 const auto phone = sandbox.cardPhone(kAnn, 12).value_or(std::pair<std::string, std::string>{});
                 return phone.first + phone.second;
             },
             false},
            {"lock",
             [this](const std::string& token) {
                 return request("POST", "/card/updateLockStatus", token, {{"cardId", "12"}, {"locked", "true"}});
             },
             [this] { return cardStatus(12); },
             false},
            {"suspension",
             [this](const std::string& token) {
                 return request("POST", "/card/updaSuspendStatus", token, {{"cardId", "13"}, {"suspended", "true"}});
             },
             [this] { return cardStatus(13); },
             false},
            {"cancellation",
             [this](const std::string& token) {
                 return request("POST", "/card/cancelCard", token, {{"cardId", "14"}, {"reason", "LOST"}});
             },
             [this] { return cardStatus(14) + " " + sandbox.assetBalance(kAnn, "USD").value_or(""); }},
        };
    }
    // The card's status as the card list carries it.
    std::string cardStatus(std::int64_t cardId)
    {
        for (const auto& card : nlohmann::json::parse(sandbox.cards(kAnn))) {
            if (card["cardId"] == cardId) {
                return card["status"].get<std::string>();
            }
        }
        return "";
    }

    std::int64_t now = kStart;
    Sandbox sandbox;
    std::string ann;
};

TEST_F(OperationProofs, EachGuardedRouteIsRefusedWithoutAVerifiedCodeMadeOnceWithOneAndRefusedAgain)
{
    for (const Route& route : routes()) {
        SCOPED_TRACE(route.name);
        const std::string before = route.state();
        const auto refused = call(route.send(ann));
        EXPECT_EQ(refused["code"], 401);
        EXPECT_EQ(refused["msg"], "Verify with the e-mail code first");
        EXPECT_EQ(refused["data"], nullptr) << "nothing of the card's data without a code";
        ReceivedRequest chinese = route.send(ann);
        chinese.headers.back().second = test_http::generalParam("zh-Hans");
        EXPECT_EQ(call(chinese)["msg"], "请先完成邮箱验证码验证");
        EXPECT_EQ(route.state(), before);

        now += 61'000; // the next code may be sent
        ASSERT_EQ(verifyCode(ann)["code"], 200);
        const ReceivedRequest first = route.send(ann);
        EXPECT_EQ(call(first)["code"], 200);
        const std::string after = route.state();

        now += 1;
        const auto second = call(route.send(ann));
        EXPECT_EQ(second["msg"], "Verify with the e-mail code first") << "a second operation needs a new code";
        // A lost answer's repeat is answered as before; the card's data are read anew with a
        // new code, never answered from a copy.
        EXPECT_EQ(call(first)["code"], route.once ? 200 : 401);
        EXPECT_EQ(route.state(), after);
        const auto again = call(request("PUT", "/user/vcode/verify", ann,
                                        {{"dest", kAnn}, {"type", "EMAIL"}, {"verificationCode", sandbox.lastCode(kAnn)}}));
        EXPECT_EQ(again["msg"], "The verification code has already been used; ask for a new one")
            << "the operation spent the code that proved it";
    }
}

TEST_F(OperationProofs, OnlyTheSignInThatVerifiedItsOwnCodeLatelyIsProven)
{
    const Route transfer = routes().front();
    // Checked signed out, the code proves no sign-in.
    ASSERT_EQ(call(request("POST", "/user/vcode/send", "", {{"dest", kAnn}, {"type", "EMAIL"}}))["code"], 200);
    ASSERT_EQ(call(request("PUT", "/user/vcode/verify", "",
                           {{"dest", kAnn}, {"type", "EMAIL"}, {"verificationCode", sandbox.lastCode(kAnn)}}))["code"],
              200);
    EXPECT_EQ(call(transfer.send(ann))["msg"], "Verify with the e-mail code first");

    // Another sign-in of the account (a thief's copy of an older token) is not proven by the owner's code.
    now += 61'000;
    const std::string other = sandbox.issueToken(kAnn);
    ASSERT_EQ(verifyCode(ann)["code"], 200);
    EXPECT_EQ(call(transfer.send(other))["msg"], "Verify with the e-mail code first");

    // A proof lasts a few minutes.
    now += devserver::kProofMilliseconds;
    EXPECT_EQ(call(transfer.send(ann))["msg"], "Verify with the e-mail code first");
    EXPECT_EQ(sandbox.assetBalance(kAnn, "USD"), "100");
}

// Every route of the API sent with a live token and no proof: exactly those the app guards with
// the code sheet are refused for it, so none of them is left to a copied token.
TEST_F(OperationProofs, ExactlyTheRoutesTheAppGuardsWithTheCodeSheetWantAProof)
{
    std::set<std::string> proven;
    for (const devserver::ApiRoute& route : devserver::apiRoutes()) {
        const std::string method(route.method), path(route.path);
        // A sign-in of its own for each route: a sign-out or a deletion ends only its own.
        const std::string token = sandbox.issueToken("walker@example.com");
        ReceivedRequest::Pairs values;
        for (const auto key : route.required) {
            values.emplace_back(std::string(key), "1");
        }
        if (call(request(method, path, token, values))["msg"] == devserver::kProofRefusal) {
            proven.insert(method + " " + path);
        }
        now += 1;
    }
    EXPECT_EQ(proven, kGuardedByTheApp);
}

} // namespace

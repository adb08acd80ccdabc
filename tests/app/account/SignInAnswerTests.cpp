// The sign-up and sign-in answers of the server peer, read as the sign-in screens read them.
#include "app/account/UserManager.hpp"
#include "app/account/user/model/LoginRegisterResponse.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/network/CommonResponse.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/app/support/ServerTest.hpp"

namespace {

// Sends real requests to the server peer and hands back the decoded record, so a test can chain
// sign-up, sign-in and loading the user as plain calls.
class SignInAnswerTest : public ServerTest {
protected:
    // The record of a successful answer; an empty one for any other.
    LoginRegisterResponse answerOf(const API& api)
    {
        std::optional<LoginRegisterResponse> got;
        api.apiRequest<LoginRegisterResponse>(
            [&](const APIModel<LoginRegisterResponse>& model, std::int64_t code, const std::string& msg) {
                EXPECT_TRUE(Common::isSuccess(code)) << code << " " << msg;
                // An answer without a record still fills got with an empty one, so the wait ends
                // and the caller's own checks fail instead of the wait running out.
                got = model.asRecord() ? *model.asRecord() : LoginRegisterResponse{};
            });
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        return got.value_or(LoginRegisterResponse{});
    }
};

TEST_F(SignInAnswerTest, SignUpAndSignInGiveTheTokenAndTheAccountsId)
{
    bool sent = false;
    API::vcodeSend("ann@example.com", SendCodeType::email)
        .apiRequest<CommonResponse>([&](const APIModel<CommonResponse>&, std::int64_t, const std::string&) { sent = true; });
    ASSERT_TRUE(waitFor([&] { return sent; }));
    // The code must have been sent before it can be read from the sandbox, hence the wait above;
    // sign-up then uses it.
    const std::string code = server.sandbox().lastCode("ann@example.com");
    const auto registered = answerOf(API::register_("ann@example.com", "", "pass-one1", code));
    EXPECT_FALSE(registered.token.empty());
    EXPECT_GT(registered.userId, 0);

    const auto signedIn = answerOf(API::login("ann@example.com", "pass-one1"));
    EXPECT_FALSE(signedIn.token.empty());
    // Each sign-in issues its own token, while the account's id stays the same.
    EXPECT_NE(signedIn.token, registered.token);
    EXPECT_EQ(signedIn.userId, registered.userId);

    // The token signs in: the user record that loads is the account of that id.
    UserManager::manager().update(signedIn.token);
    ASSERT_TRUE(waitFor([] { return UserManager::manager().user().has_value(); }));
    EXPECT_EQ(UserManager::manager().user()->id, signedIn.userId);
    EXPECT_EQ(UserManager::manager().user()->email, "ann@example.com");
}

TEST(LoginRegisterResponseRecord, MapsTokenAndUserId)
{
    EXPECT_EQ(fromJSONText<LoginRegisterResponse>(R"({"token":"t-1","userId":10001})"),
              (LoginRegisterResponse{"t-1", 10001}));
    // An id sent as text is converted to a number.
    EXPECT_EQ(fromJSONText<LoginRegisterResponse>(R"({"token":"t-1","userId":"12"})")->userId, 12);
    // A fraction is not rounded to 1: the field keeps its default, and the rest of the record is
    // still produced.
    EXPECT_EQ(fromJSONText<LoginRegisterResponse>(R"({"userId":1.5})"), LoginRegisterResponse{});
    EXPECT_EQ(toJSONText(LoginRegisterResponse{"t", 7}), R"({"token":"t","userId":7})");
}

} // namespace

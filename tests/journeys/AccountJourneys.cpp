// A new account from the welcome page with the e-mail code the server peer sends; that account
// signing in again in a later run on the same data folder; a wrong e-mail code corrected; a
// forgotten password replaced by a new one.
#include "app/account/UserManager.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/shell/router/Router.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

namespace {

const std::string kEmail = "journey@example.com";
const std::string kPassword = "Secret#2024";

// The data folder the sign-up leaves, which a later run (the next journey, a process of its own)
// opens again.
std::filesystem::path sharedDataFolder()
{
    return std::filesystem::current_path() / "journeys" / "shared-data-folder";
}

class NewAccountJourney : public AccountJourney {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(sharedDataFolder());
        AccountJourney::SetUp();
    }
    std::filesystem::path dataFolder() const override { return sharedDataFolder(); }
};

class LaterRunJourney : public AccountJourney {
protected:
    std::filesystem::path dataFolder() const override { return sharedDataFolder(); }
};

TEST_F(NewAccountJourney, SignUpWithTheEmailCodeAndVisitEveryTab)
{
    ASSERT_TRUE(journey->shows("Create an account")) << "a fresh data folder starts signed out; " << journey->describe();
    askForCode(kEmail, kPassword);
    ASSERT_TRUE(journey->typeIntoFocus(code(kEmail)));
    ASSERT_TRUE(journey->tap("Verfiy"));
    visitEveryTab();
}

TEST_F(LaterRunJourney, SignInAgainInALaterRun)
{
    // Read from the app: the tab bar stays on screen after a silent sign-out.
    EXPECT_TRUE(UserManager::isLogin()) << "signed out since the earlier run; " << journey->describe();
    const auto& user = UserManager::manager().user();
    EXPECT_EQ(user ? user->email : std::string("no user"), kEmail) << "the user record loads with the stored token";
    // The app's sign-in link signs out and shows the sign-in page.
    Router::router("zimbrook://vip.route/zimbrook/login/psw");
    ASSERT_TRUE(journey->waitUntilIdle());
    signIn(kEmail, kPassword);
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
}

TEST_F(AccountJourney, AWrongEmailCodeKeepsThePageAndTheRightOneStillWorks)
{
    askForCode("typo@example.com", kPassword);
    const std::string right = code("typo@example.com");
    ASSERT_TRUE(journey->typeIntoFocus(right == "000000" ? "111111" : "000000"));
    ASSERT_TRUE(journey->tap("Verfiy"));
    // The server's message shows, and the page stays with the digits for correction.
    EXPECT_TRUE(journey->saw("Verification code error")) << journey->describe();
    ASSERT_TRUE(journey->shows("Verfiy")) << "still on the code page; " << journey->describe();
    EXPECT_FALSE(journey->shows("Wallet"));

    ASSERT_TRUE(journey->pressDelete(6)) << "the digits stay for correction";
    ASSERT_TRUE(journey->typeIntoFocus(right));
    ASSERT_TRUE(journey->tap("Verfiy"));
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
}

TEST_F(AccountJourney, AForgottenPasswordIsReplacedAndTheOldOneNoLongerWorks)
{
    const std::string email = localServerDemoEmail();
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_TRUE(journey->tap("Forget Password?"));
    ASSERT_TRUE(journey->type(email, "Email address"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Continue"));
    ASSERT_TRUE(journey->typeIntoFocus(code(email)));
    ASSERT_TRUE(journey->tap("Verfiy"));
    ASSERT_TRUE(journey->type("NewPass#2", "New password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Confirm"));

    // Back on the sign-in page, which was left empty: the old password first.
    ASSERT_TRUE(journey->type(email, "Email address"));
    ASSERT_TRUE(journey->type(localServerDemoPassword(), "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Sign In"));
    EXPECT_TRUE(journey->saw("Incorrect account or password")) << "the old password; " << journey->describe();

    ASSERT_TRUE(journey->clear("Password"));
    ASSERT_TRUE(journey->type("NewPass#2", "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Sign In"));
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
}

} // namespace

// Signing in as a person does, with the local server's demo account: from the welcome page to
// the tab bar and through every tab; a wrong password first, with the server's message and a
// form that still works; and still signed in at two later launches on the same data folder.
#include "app/account/UserManager.hpp"
#include "app/shell/LocalServer.hpp"
#include "tests/journeys/AppJourney.hpp"

#include <gtest/gtest.h>

namespace {

class SignInJourney : public AppJourney {};

TEST_F(SignInJourney, SignInAndVisitEveryTab)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_TRUE(journey->type(localServerDemoEmail(), "Email address"));
    ASSERT_TRUE(journey->type(localServerDemoPassword(), "Password"));
    ASSERT_TRUE(journey->tap("Done")); // the keyboard's bar covers the button
    ASSERT_TRUE(journey->tap("Sign In"));
    for (const char* tab : {"Wallet", "Invite", "Me", "Card"}) {
        ASSERT_TRUE(journey->tap(tab));
    }
}

// At launch the app refreshes its token and, side by side, asks for the assets, the rates and
// the cards with the old one: the peer must not sign it out for that. Read from the app, since
// the tab bar stays on screen after a silent sign-out.
TEST_F(SignInJourney, StillSignedInAtTwoLaterLaunches)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_TRUE(journey->type(localServerDemoEmail(), "Email address"));
    ASSERT_TRUE(journey->type(localServerDemoPassword(), "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Sign In"));
    ASSERT_TRUE(UserManager::isLogin()) << journey->describe();
    for (int launch = 2; launch <= 3; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        ASSERT_NO_FATAL_FAILURE(relaunch());
        EXPECT_TRUE(UserManager::isLogin()) << "signed out in silence; " << journey->describe();
        const auto& user = UserManager::manager().user();
        EXPECT_EQ(user ? user->email : std::string("no user"), localServerDemoEmail());
        ASSERT_TRUE(journey->tap("Wallet")) << "the tabs still answer";
    }
}

TEST_F(SignInJourney, WrongPasswordShowsTheServersMessageAndTheFormStillWorks)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_TRUE(journey->type(localServerDemoEmail(), "Email address"));
    ASSERT_TRUE(journey->type("not-the-password", "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Sign In"));
    EXPECT_TRUE(journey->saw("incorrect account or password")) << journey->describe();
    EXPECT_TRUE(journey->shows("Welcome back")) << "still on the sign-in page";

    ASSERT_TRUE(journey->clear("Password"));
    ASSERT_TRUE(journey->type(localServerDemoPassword(), "Password"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Sign In"));
    EXPECT_TRUE(journey->shows("Wallet")) << journey->describe();
}

} // namespace

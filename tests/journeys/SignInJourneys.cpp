// Signing in as a person does, with the local server's demo account: from the welcome page to
// the tab bar and through every tab; a wrong password first, with the server's message and a
// form that still works.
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

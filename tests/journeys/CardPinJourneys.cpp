// A card's PIN changed behind the e-mail code, as a person does it in the app: the demo card's PIN
// link, the code, six digits that show as dots, and the peer keeping the new PIN.
#include "app/launcher/LocalServer.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/service/Sandbox.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

namespace {

class CardPinJourney : public AccountJourney {};

TEST_F(CardPinJourney, ANewPINForTheDemoCardBehindTheEmailCode)
{
    const std::string email = localServerDemoEmail();
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(email, localServerDemoPassword()));

    ASSERT_TRUE(journey->act("open the PIN link of card 1", [] {
        Router::router("zimbrook://vip.route/zimbrook/card/update/pin?cardId=1");
        return StepResult::done();
    }));
    EXPECT_TRUE(journey->saw("Face ID is not supported on this device")) << journey->describe();
    EXPECT_TRUE(journey->shows("Enter Verification Code")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(email)));
    ASSERT_TRUE(journey->shows("Modify PIN")) << journey->describe();

    ASSERT_TRUE(journey->type("246810", "Please enter a 6-digit PIN"));
    EXPECT_TRUE(journey->shows("\u2022\u2022\u2022\u2022\u2022\u2022")) << journey->describe();
    EXPECT_FALSE(journey->shows("246810"));
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    ASSERT_TRUE(journey->tap("Continue"));
    EXPECT_TRUE(journey->saw("Successful")) << journey->describe();
    EXPECT_FALSE(journey->shows("Modify PIN")) << journey->describe();

    EXPECT_TRUE(server->sandbox().isCardPIN(email, 1, "246810"));
    std::size_t changes = 0;
    for (const auto& request : server->received()) {
        changes += request.path == "/card/changePIN";
    }
    EXPECT_EQ(changes, 1u);
}

} // namespace

// A card's data behind the e-mail code, as a person meets it in the app: the demo card's data
// from the peer, one value copied, then a card whose issuer hands out an address, fetched from a
// second listener that plays the outside card-data service and reported back to the peer.
#include "app/launcher/LocalServer.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class CardDataJourney : public AccountJourney {
protected:
    void openCardData(const std::string& cardId)
    {
        ASSERT_TRUE(journey->act("open the card-data link of card " + cardId, [cardId] {
            Router::router("zimbrook://vip.route/zimbrook/card/cvv?cardId=" + cardId);
            return StepResult::done();
        }));
    }
};

TEST_F(CardDataJourney, TheDemoCardsDataAndAFetchedCardsBehindTheEmailCode)
{
    const std::string email = localServerDemoEmail();
    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(email, localServerDemoPassword()));

    // The device cannot run the biometric check: the e-mail code proves the user.
    ASSERT_NO_FATAL_FAILURE(openCardData("1"));
    EXPECT_TRUE(journey->saw("Face ID is not supported on this device")) << journey->describe();
    EXPECT_TRUE(journey->shows("Enter Verification Code")) << journey->describe();
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(email)));
    for (const char* text : {"Balance: 125.4", "DEMO USER", "5236480012344081", "2029-08", "418"}) {
        EXPECT_TRUE(journey->shows(text)) << text << "\n" << journey->describe();
    }

    ASSERT_TRUE(journey->tapImage("copy Card number"));
    EXPECT_TRUE(journey->saw("Copied to clipboard!")) << journey->describe();
    EXPECT_EQ(UIPasteboard::general().string(), "5236480012344081");
    ASSERT_TRUE(journey->tapBackdrop());

    // The second card's issuer keeps its data: the peer hands out an address on a second listener.
    DevServer issuer{DevServer::Options{.validate = false}};
    ASSERT_GT(issuer.start(), 0);
    issuer.script("GET", "/cards/2", Answer::raw(200, R"({"cardNumber":"5236480012347315","expiryMonth":"11",)"
                                                      R"("expiryYear":"2030","securityCode":"602"})",
                                                 "application/json"));
    ASSERT_TRUE(server->sandbox().setCardData(
        email, 2, nlohmann::json{{"cardHolder", "DEMO USER"}, {"decimalPlaces", 2}, {"channel", "UTGL"}, {"url", issuer.baseURL() + "/cards/2"}}.dump()));
    ASSERT_NO_FATAL_FAILURE(openCardData("2"));
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(email)));
    for (const char* text : {"Balance: 48", "DEMO USER", "5236480012347315", "2030-11", "602"}) {
        EXPECT_TRUE(journey->shows(text)) << text << "\n" << journey->describe();
    }
    EXPECT_EQ(issuer.received().size(), 1u);

    // The peer keeps what the app reported.
    const auto kept = nlohmann::json::parse(server->sandbox().cardData(email, 2));
    EXPECT_EQ(kept["cardNumber"], "5236480012347315");
    EXPECT_EQ(kept["cardCvv"], "602");
    EXPECT_EQ(kept["expireMonth"], "11");
    EXPECT_EQ(kept["expireYear"], "2030");
    issuer.stop();
}

} // namespace

// The amount entry behind the deposit link on the demo account: the default asset on the chip,
// another one picked in the sheet, and an amount capped at that asset's balance as the peer
// holds it.
#include "app/extensions/AmountRescale.hpp"
#include "app/shell/LocalServer.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/Sandbox.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class CardFundingJourney : public AccountJourney {
protected:
    // The demo account's asset of that currency as the peer holds it.
    nlohmann::json peerAsset(const std::string& currency)
    {
        for (const auto& asset : nlohmann::json::parse(server->sandbox().assets(localServerDemoEmail()))) {
            if (asset.value("currency", "") == currency) {
                return asset;
            }
        }
        return {};
    }
};

TEST_F(CardFundingJourney, PickAnAssetForADepositAndTakeItsWholeBalance)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    signIn(localServerDemoEmail(), localServerDemoPassword());
    ASSERT_TRUE(journey->act("open the deposit link of the first card", [] {
        Router::router("zimbrook://vip.route/zimbrook/card/deposit?cardId=1");
        return StepResult::done();
    }));
    EXPECT_TRUE(journey->shows("Vorlix Blue •••• 4081")) << journey->describe();
    EXPECT_TRUE(journey->shows("Available 320")) << "the default asset, USD; " << journey->describe();
    EXPECT_TRUE(journey->shows("1 USD = 1 USD"));

    ASSERT_TRUE(journey->tapImage("icon_arrow_down"));
    for (const char* row : {"Your Assets", "Available 320", "Available 58.75", "Available 45.1"}) {
        EXPECT_TRUE(journey->shows(row)) << row << "; " << journey->describe();
    }

    ASSERT_TRUE(journey->tap("EUR"));
    EXPECT_FALSE(journey->shows("Your Assets")) << "the sheet has gone";
    EXPECT_TRUE(journey->shows("1 EUR = 1.0842 USD")) << journey->describe();

    const nlohmann::json eur = peerAsset("EUR");
    const std::string cap = rescaled(eur.value("balance", ""), eur.value("decimalPlaces", 0));
    ASSERT_TRUE(journey->type("100", "Available " + cap));
    EXPECT_TRUE(journey->shows(cap)) << "the field holds the balance; " << journey->describe();
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->clear("Available " + cap));
    ASSERT_TRUE(journey->tap("All"));
    EXPECT_TRUE(journey->shows(cap)) << journey->describe();
    EXPECT_EQ(cap, "45.1");
}

} // namespace

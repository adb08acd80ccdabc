// The card's money pages on the demo account: the amount entry behind the deposit link (the
// default asset on the chip, another one picked in the sheet, an amount capped at that asset's
// balance as the peer holds it), then a deposit and a withdrawal that the peer's balances show.
#include "app/card/CardsManager.hpp"
#include "app/extensions/AmountRescale.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/service/Sandbox.hpp"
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
    EXPECT_TRUE(journey->shows("4081")) << journey->describe();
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

TEST_F(CardFundingJourney, DepositFromAnotherAssetThenWithdrawToTheDefaultOne)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    signIn(localServerDemoEmail(), localServerDemoPassword());
    const std::string email = localServerDemoEmail();
    const auto cardBefore = server->sandbox().cardBalance(email, 11);
    ASSERT_EQ(cardBefore, "125.40");
    auto opener = Common::currentViewController();

    // 1-2: the deposit page of the first card; EUR on the chip; 20 of it.
    ASSERT_TRUE(journey->act("open the deposit link of the first card", [] {
        Router::router("zimbrook://vip.route/zimbrook/card/deposit?cardId=1");
        return StepResult::done();
    }));
    EXPECT_TRUE(journey->shows("Received Card") && journey->shows("4081")) << journey->describe();
    ASSERT_TRUE(journey->tapImage("icon_arrow_down"));
    ASSERT_TRUE(journey->tap("EUR"));
    ASSERT_TRUE(journey->type("20", "Available 45.1"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Confirm"));

    // 3: the result page, whose Confirm leads back.
    EXPECT_TRUE(journey->shows("Success")) << journey->describe();
    EXPECT_TRUE(journey->shows("Deposit has been successful")) << journey->describe();
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_EQ(Common::currentViewController(), opener) << journey->describe();

    // 4: the withdraw page of the same card; 10 back into the default asset, USD.
    ASSERT_TRUE(journey->act("open the withdraw link of the first card", [] {
        Router::router("zimbrook://vip.route/zimbrook/card/withdraw?cardId=1");
        return StepResult::done();
    }));
    EXPECT_TRUE(journey->shows("Withdraw card")) << journey->describe();
    std::string cap;
    for (const auto& card : CardsManager::manager().cards) {
        cap = card.cardId == 1 ? card.balance : cap;
    }
    ASSERT_TRUE(journey->type("10", "Available " + cap));
    ASSERT_TRUE(journey->tap("Done"));
    EXPECT_TRUE(journey->shows("1 USD = 1 USD Estimateed recharge 10 USD")) << journey->describe();
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_TRUE(journey->shows("Withdraw has been successful")) << journey->describe();
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_EQ(Common::currentViewController(), opener) << journey->describe();

    // 5: the peer's balances: 20 EUR out at 1.0842 (21.684, 21.68 at the card's places), 10 USD back.
    EXPECT_EQ(peerAsset("EUR").value("balance", ""), "25.1");
    EXPECT_EQ(server->sandbox().assetBalance(email, "USD"), "330");
    EXPECT_EQ(server->sandbox().cardBalance(email, 11), "137.08");
    EXPECT_EQ(server->sandbox().conservationProblems(), std::vector<std::string>{});
}

// The same top-up twice, as a person makes it a moment later: two top-ups, each with its own
// request, and the card's balance rises twice.
TEST_F(CardFundingJourney, TheSameTopUpTwiceTopsUpTwice)
{
    ASSERT_TRUE(journey->tap("Get Started"));
    signIn(localServerDemoEmail(), localServerDemoPassword());
    const std::string email = localServerDemoEmail();
    ASSERT_EQ(server->sandbox().cardBalance(email, 11), "125.40");
    // 20 USD from the default asset each time: what the chip offers goes down by as much.
    for (const char* available : {"Available 320", "Available 300"}) {
        SCOPED_TRACE(available);
        ASSERT_TRUE(journey->act("open the deposit link of the first card", [] {
            Router::router("zimbrook://vip.route/zimbrook/card/deposit?cardId=1");
            return StepResult::done();
        }));
        ASSERT_TRUE(journey->type("20", available)) << journey->describe();
        ASSERT_TRUE(journey->tap("Done"));
        ASSERT_TRUE(journey->tap("Confirm"));
        EXPECT_TRUE(journey->shows("Deposit has been successful")) << journey->describe();
        ASSERT_TRUE(journey->tap("Confirm"));
    }
    EXPECT_EQ(server->sandbox().cardBalance(email, 11), "165.4");
    EXPECT_EQ(server->sandbox().assetBalance(email, "USD"), "280");
    EXPECT_EQ(server->sandbox().conservationProblems(), std::vector<std::string>{});
}

} // namespace

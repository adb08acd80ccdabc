// The demo card's detail page as a person meets it: a tap on the first card of the card tab, the
// page with its benefit tab, four benefit tiles and one row per operation; "More" with all the
// benefits, closed with "Got it！"; the "Deposit" row to the card's deposit page and back. It
// ends reading the card's style back from the peer.
#include "app/card/detail/CardDetailViewController.hpp"
#include "app/card/funding/CardDepositViewController.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/shell/router/Router.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

namespace {

class CardDetailJourney : public AccountJourney {
};

TEST_F(CardDetailJourney, TheDemoCardsDetailPageItsBenefitsAndADepositRow)
{
    signInAsTheDemoAccount();
    const auto card = listFromJSON<CardModel>(Json::parse(cardsAsListed(localServerDemoEmail())).value_or(Json())).at(0);
    ASSERT_TRUE(card.u_styleConfig);
    const auto& benefits = card.u_styleConfig->equitys;
    const auto& operations = card.u_styleConfig->operations;
    ASSERT_EQ(benefits.size(), 5u);

    // The first card's page: its name on the tab, four tiles, a row per operation.
    ASSERT_TRUE(journey->tap(card.u_cardNumber));
    auto detail = std::dynamic_pointer_cast<CardDetailViewController>(cardTab()->topViewController());
    ASSERT_TRUE(detail) << journey->describe();
    EXPECT_TRUE(journey->shows("Detail"));
    EXPECT_TRUE(journey->shows(card.name)) << journey->describe();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(journey->shows(benefits[i].title)) << benefits[i].title;
        EXPECT_TRUE(journey->shows(benefits[i].subtitle)) << benefits[i].subtitle;
    }
    EXPECT_FALSE(journey->shows(benefits[4].subtitle)) << "a fifth benefit has no tile";
    for (const auto& operation : operations) {
        EXPECT_TRUE(journey->scrollTo(operation.title)) << operation.title << "\n" << journey->describe();
    }

    // "More": every benefit, the description too; "Got it！" closes it.
    ASSERT_TRUE(journey->scrollTo("More"));
    ASSERT_TRUE(journey->tap("More"));
    EXPECT_TRUE(journey->shows("More Equities")) << journey->describe();
    for (const auto& benefit : benefits) { // the fifth row lies below the sheet's table: scrolled to
        EXPECT_TRUE(journey->scrollTo(benefit.subtitle)) << benefit.subtitle << "\n" << journey->describe();
        EXPECT_TRUE(journey->shows(benefit.title)) << benefit.title;
    }
    EXPECT_TRUE(journey->shows(benefits[4].desc));
    ASSERT_TRUE(journey->tap("Got it！"));
    EXPECT_FALSE(journey->shows("More Equities"));

    // The "Deposit" row: the deposit page of that card; back, then back from the detail page.
    ASSERT_TRUE(journey->scrollTo("Deposit"));
    ASSERT_TRUE(journey->tap("Deposit"));
    auto deposit = std::dynamic_pointer_cast<CardDepositViewController>(cardTab()->topViewController());
    ASSERT_TRUE(deposit) << journey->describe();
    EXPECT_EQ(deposit->card().value_or(CardModel{}).cardId, card.cardId);
    ASSERT_TRUE(journey->back());
    EXPECT_EQ(cardTab()->topViewController(), detail);
    ASSERT_TRUE(journey->back());
    EXPECT_EQ(cardTab()->viewControllers().size(), 1u);

    // The peer's style of the card is what the page showed, and the link carried its id.
    const auto held = listFromJSON<CardModel>(Json::parse(server->sandbox().cards(localServerDemoEmail())).value_or(Json())).at(0);
    ASSERT_TRUE(held.u_styleConfig);
    EXPECT_EQ(held.u_styleConfig->equitys, benefits);
    ASSERT_EQ(detail->model.u_styleConfig->operations.size(), held.u_styleConfig->operations.size());
    for (std::size_t i = 0; i < operations.size(); ++i) {
        EXPECT_EQ(detail->model.u_styleConfig->operations[i].title, held.u_styleConfig->operations[i].title);
    }
    const auto link = Router::lastRoutedUrlForTesting().value_or("");
    EXPECT_NE(link.find("/card/deposit?cardId=" + std::to_string(card.cardId)), std::string::npos) << link;
}

} // namespace

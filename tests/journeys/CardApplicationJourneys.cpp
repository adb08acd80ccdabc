// Applying for a card as the demo account: from the card tab's add button to the form, the fee
// converted into the default asset, one Apply, and the new card in the card list, with the fee
// gone from the balance the peer holds.
#include "app/card/CardsManager.hpp"
#include "app/card/apply/AddCardViewController.hpp"
#include "app/card/home/CardViewController.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/LocalServer.hpp"
#include "devserver/Sandbox.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

namespace {

class CardApplicationJourney : public AccountJourney {
protected:
    static std::shared_ptr<UINavigationController> cardTab()
    {
        auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(UIApplication::shared().keyWindow()->rootViewController());
        return tabBar ? std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(0)) : nullptr;
    }
    std::vector<CardModel> peerCards()
    {
        return listFromJSON<CardModel>(Json::parse(server->sandbox().cards(localServerDemoEmail())).value_or(Json()));
    }
};

TEST_F(CardApplicationJourney, ApplyForACardFromTheAddButtonAndFindItInTheCardList)
{
    const std::string email = localServerDemoEmail();
    const auto products = listFromJSON<CardTypeModel>(Json::parse(server->sandbox().cardProducts()).value_or(Json()));
    ASSERT_FALSE(products.empty());
    const CardTypeModel& first = products.front();
    const std::string before = server->sandbox().assetBalance(email, "USD").value_or("");
    const auto cardsBefore = peerCards();

    // 1: the card tab shows the demo card.
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    EXPECT_TRUE(journey->shows("DEMO USER")) << journey->describe();

    // 2-3: the add button, then "Apply immediately": the form with the fee in USD.
    ASSERT_TRUE(journey->tapImage("icon_add_round_circle"));
    ASSERT_TRUE(journey->tap("Apply immediately"));
    auto form = std::dynamic_pointer_cast<AddCardViewController>(cardTab()->topViewController());
    ASSERT_TRUE(form) << journey->describe();
    EXPECT_TRUE(journey->shows("Add Card"));
    EXPECT_TRUE(journey->shows(first.name)) << journey->describe();
    const std::string fee = Decimal::fromString(first.feeIssuing).stringValue(); // USD to USD at 1
    EXPECT_TRUE(journey->shows(fee + "USD")) << journey->describe();
    EXPECT_TRUE(journey->shows("1 USD = 1 USD")) << journey->describe();

    // 4: the embossed name and the suffix, then Apply.
    ASSERT_TRUE(journey->type("john", "Only English letters are supported."));
    EXPECT_TRUE(journey->shows("JOHN")) << journey->describe();
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->scrollTo("Upload card picture (Optional)"));
    ASSERT_TRUE(journey->type("1234", "Enter the last 4 digits or the full 16 digits"));
    ASSERT_TRUE(journey->tap("Done"));
    ASSERT_TRUE(journey->tap("Apply"));

    // 5: back at the card tab's root, the list holding the new card.
    EXPECT_EQ(cardTab()->viewControllers().size(), 1u) << journey->describe();
    EXPECT_TRUE(std::dynamic_pointer_cast<CardViewController>(cardTab()->topViewController()));
    EXPECT_EQ(CardsManager::manager().cards.size(), cardsBefore.size() + 1);

    // 6: the peer holds the new card, pending, and the balance lower by exactly the fee.
    const auto cards = peerCards();
    ASSERT_EQ(cards.size(), cardsBefore.size() + 1);
    EXPECT_EQ(cards.back().status, "PENDING_ISSUE");
    EXPECT_EQ(cards.back().name, first.name);
    EXPECT_EQ(Decimal::fromString(server->sandbox().assetBalance(email, "USD").value_or("")).stringValue(),
              (Decimal::fromString(before) - Decimal::fromString(first.feeIssuing)).stringValue());
}

} // namespace

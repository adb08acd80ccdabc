// Applying for a card on both roads: as the demo account from the card tab's add button and its
// landing page, and as a new account from the product page that is its card tab; each time the
// form, one Apply, and the new card in the card list, with the fee gone from the balance the
// peer holds.
#include "app/card/CardsManager.hpp"
#include "app/card/apply/AddCardViewController.hpp"
#include "app/card/apply/ApplyCardViewController.hpp"
#include "app/card/apply/ApplyViewController.hpp"
#include "app/card/home/CardViewController.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/launcher/LocalServer.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class CardApplicationJourney : public AccountJourney {
protected:
    std::vector<CardModel> peerCards(const std::string& email = localServerDemoEmail())
    {
        return listFromJSON<CardModel>(Json::parse(server->sandbox().cards(email)).value_or(Json()));
    }
    std::vector<CardTypeModel> products()
    {
        return listFromJSON<CardTypeModel>(Json::parse(server->sandbox().cardProducts()).value_or(Json()));
    }
};

TEST_F(CardApplicationJourney, ApplyForACardFromTheAddButtonAndFindItInTheCardList)
{
    const std::string email = localServerDemoEmail();
    const auto offered = products();
    ASSERT_FALSE(offered.empty());
    const CardTypeModel& first = offered.front();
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

TEST_F(CardApplicationJourney, ANewAccountAppliesForItsFirstCardFromTheProductPage)
{
    const std::string email = "firstcard@example.com";
    const auto offered = products();
    ASSERT_EQ(offered.size(), 3u);

    // 1: signed up (the account's wallet opens empty); 40 USDT put in its default asset, which the
    // wallet tab then shows.
    askForCode(email, "Secret#2024");
    ASSERT_TRUE(journey->typeIntoFocus(code(email)));
    ASSERT_TRUE(journey->tap("Verfiy"));
    ASSERT_TRUE(server->sandbox().setAssets(email, R"([{"assetId":1,"balance":"40","currency":"USDT","decimalPlaces":2,)"
                                                   R"("defaultAsset":true,"type":"CRYPTO_CURRENCY"}])"));
    ASSERT_TRUE(journey->tap("Wallet"));
    ASSERT_TRUE(journey->tap("Card"));

    // 2: the card tab is the product page.
    auto offer = std::dynamic_pointer_cast<ApplyCardViewController>(cardTab()->viewControllers().front());
    ASSERT_TRUE(offer) << journey->describe();
    EXPECT_TRUE(journey->shows("Apply") && journey->shows("Check progress")) << journey->describe();

    // 3: the second product picked on the picker.
    ASSERT_TRUE(journey->scrollTo(offered[1].name));
    ASSERT_TRUE(journey->tap(offered[1].name));
    ASSERT_TRUE(offer->currentCardType());
    EXPECT_EQ(offer->currentCardType()->id, offered[1].id);

    // 4: its form, and Apply on it.
    ASSERT_TRUE(journey->tap("Apply"));
    auto form = std::dynamic_pointer_cast<AddCardViewController>(cardTab()->topViewController());
    ASSERT_TRUE(form) << journey->describe();
    EXPECT_TRUE(journey->shows("Add Card"));
    EXPECT_TRUE(journey->shows(offered[1].name)) << journey->describe();
    ASSERT_TRUE(journey->tap("Apply"));

    // 5: the card tab now lists the new card.
    EXPECT_TRUE(std::dynamic_pointer_cast<CardViewController>(cardTab()->viewControllers().front())) << journey->describe();
    EXPECT_EQ(cardTab()->viewControllers().size(), 1u);

    // 6: the peer holds one card of the product, and the fee sent is gone from the balance.
    const auto cards = peerCards(email);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].name, offered[1].name);
    const auto applications = nlohmann::json::parse(server->sandbox().cardApplications(email));
    ASSERT_EQ(applications.size(), 1u);
    const std::string fee = applications[0].value("issuingFee", "");
    EXPECT_EQ(Decimal::fromString(server->sandbox().assetBalance(email, "USDT").value_or("")).stringValue(),
              (Decimal::fromString("40") - Decimal::fromString(fee)).stringValue());
}

TEST_F(CardApplicationJourney, TheLandingPageOpensTheFormOfThePickedProduct)
{
    const auto offered = products();
    ASSERT_EQ(offered.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    ASSERT_TRUE(journey->tapImage("icon_add_round_circle"));
    auto landing = std::dynamic_pointer_cast<ApplyViewController>(cardTab()->topViewController());
    ASSERT_TRUE(landing) << journey->describe();

    ASSERT_TRUE(journey->scrollTo(offered[2].name));
    ASSERT_TRUE(journey->tap(offered[2].name));
    auto background = std::dynamic_pointer_cast<UIImageView>(landing->tableHeaderView->subviews().front());
    ASSERT_TRUE(background);
    EXPECT_TRUE(background->image()) << "the product's own header picture";
    // The page with the picked product's header picture in place, its face and its benefits;
    // "More" lists them with their descriptions.
    ASSERT_TRUE(journey->snapshot("the-picked-product"));
    EXPECT_TRUE(journey->shows("Cashback")) << journey->describe();
    ASSERT_TRUE(journey->tap("More"));
    EXPECT_TRUE(journey->shows("One free ATM withdrawal a month")) << journey->describe();
    ASSERT_TRUE(journey->tap("Got it！"));

    ASSERT_TRUE(journey->tap("Apply immediately"));
    auto form = std::dynamic_pointer_cast<AddCardViewController>(cardTab()->topViewController());
    ASSERT_TRUE(form) << journey->describe();
    EXPECT_EQ(form->cardType->id, offered[2].id);
    EXPECT_TRUE(journey->shows(offered[2].name)) << journey->describe();
}

} // namespace

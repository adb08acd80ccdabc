// The card home as a person meets it on the demo account: the first card's balance, tiles and
// bills of the day; a drag to the locked card with its panel and its own tiles; the eye that
// hides balances, still hidden in a later run; and where a tile, "See All" and the add button
// lead. It ends reading the peer's state back.
#include "app/base/ImageTextView.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/card/apply/ApplyViewController.hpp"
#include "app/card/funding/CardDepositViewController.hpp"
#include "app/card/home/BillViewController.hpp"
#include "app/card/home/CardViewController.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "app/card/view/BalanceView.hpp"
#include "app/card/view/BillCell.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/shell/router/Router.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/UserDefaults.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The data folder the card home journey leaves signed in, with balances hidden.
std::filesystem::path cardHomeDataFolder()
{
    return std::filesystem::current_path() / "journeys" / "card-home-data-folder";
}

class CardHomeJourney : public AccountJourney {
protected:
    static std::shared_ptr<UINavigationController> cardTab()
    {
        auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(UIApplication::shared().keyWindow()->rootViewController());
        return tabBar ? std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(0)) : nullptr;
    }
    static std::shared_ptr<CardViewController> home()
    {
        auto tab = cardTab();
        return tab ? std::dynamic_pointer_cast<CardViewController>(tab->viewControllers().front()) : nullptr;
    }
    std::vector<CardModel> peerCards()
    {
        return listFromJSON<CardModel>(Json::parse(cardsAsListed(localServerDemoEmail())).value_or(Json()));
    }
    std::vector<WalletFundFlowModel> peerBills(std::int64_t cardAssetId)
    {
        return listFromJSON<WalletFundFlowModel>(
            Json::parse(server->sandbox().cardBills(localServerDemoEmail(), cardAssetId)).value_or(Json()));
    }
    // The balance requests the peer received for that card asset.
    std::size_t balanceRequests(std::int64_t cardAssetId)
    {
        const auto received = server->received();
        return static_cast<std::size_t>(std::count_if(received.begin(), received.end(), [&](const ReceivedRequest& r) {
            return r.path == "/cardAsset/balance" && r.queryValue("cardAssetId") == std::to_string(cardAssetId);
        }));
    }
    // Whether every tile lies inside the balance panel.
    static bool tilesInsidePanel()
    {
        auto panel = find<BalanceView>(home()->view());
        for (const auto& tile : findAll<ImageTextView>(panel)) {
            if (tile->frame().maxY() > panel->bounds().height()) {
                return false;
            }
        }
        return panel != nullptr;
    }
    // The titles of the bill rows of the card home's table, as loaded.
    static std::vector<std::string> rowTitles(UITableView& table)
    {
        std::vector<std::string> titles;
        for (int section = 0; section < table.numberOfSections(); ++section) {
            for (int row = 0; row < table.numberOfRows(section); ++row) {
                auto cell = std::dynamic_pointer_cast<BillCell>(table.cellForRow({section, row}));
                titles.push_back(cell && cell->model() ? cell->model()->title : "?");
            }
        }
        return titles;
    }
};

class CardHomeFirstRun : public CardHomeJourney {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(cardHomeDataFolder());
        CardHomeJourney::SetUp();
    }
    std::filesystem::path dataFolder() const override { return cardHomeDataFolder(); }
};

class CardHomeLaterRun : public CardHomeJourney {
protected:
    std::filesystem::path dataFolder() const override { return cardHomeDataFolder(); }
};

TEST_F(CardHomeFirstRun, TheCardHomeWithItsBalanceTilesBillsAndStatusPanel)
{
    const auto cards = peerCards();
    ASSERT_GE(cards.size(), 2u);
    const CardModel& c1 = cards[0];
    const CardModel& c2 = cards[1];
    ASSERT_EQ(c2.status, "LOCKED");
    const std::string c1Balance = c1.currencySymbol + c1.balance;

    // Signed in: the first card's panel, tiles and bills of the day.
    ASSERT_TRUE(journey->tap("Get Started"));
    signIn(localServerDemoEmail(), localServerDemoPassword());
    ASSERT_TRUE(home()) << journey->describe();
    EXPECT_TRUE(journey->shows("Balance(USD)")) << journey->describe();
    EXPECT_TRUE(journey->shows(c1Balance)) << journey->describe();
    auto badge = find<EdgeLabel>(find<BalanceView>(home()->view()));
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->textColor(), UIColor::clear()) << "an active card's badge is not seen";
    for (const char* tile : {"Deposit", "Withdraw", "Lock", "CVV"}) {
        EXPECT_TRUE(journey->shows(tile)) << tile;
    }
    EXPECT_TRUE(tilesInsidePanel()) << "two rows of tiles, the header tall enough";
    const std::int64_t dayAgo = server->sandbox().now() - 24 * 3600 * 1000;
    std::vector<std::string> today;
    for (const auto& bill : peerBills(c1.cardAssetId)) {
        if (std::stoll(bill.time) >= dayAgo) {
            today.push_back(bill.title);
        }
    }
    ASSERT_FALSE(today.empty());
    EXPECT_TRUE(journey->scrollTo("Today Bills")) << journey->describe();
    EXPECT_TRUE(journey->scrollTo(today.back())) << journey->describe();
    EXPECT_TRUE(journey->shows(RS::status_Pending())) << "a pending bill's status line; " << journey->describe();
    EXPECT_TRUE(journey->saw(RS::status_Failure()) || journey->scrollTo(RS::status_Failure()));
    EXPECT_EQ(rowTitles(*home()->table()), today) << "the peer's bills of the day, newest first";

    // A drag to the locked card: its panel, its own tiles, no bills, one balance request.
    ASSERT_TRUE(journey->scrollTo(c1.u_cardNumber));
    const std::size_t before = balanceRequests(c2.cardAssetId);
    ASSERT_TRUE(journey->drag(c1.u_cardNumber, {-200, 0}));
    EXPECT_TRUE(journey->shows(c2.u_cardNumber)) << journey->describe();
    EXPECT_EQ(balanceRequests(c2.cardAssetId), before + 1) << "the screen does not loop";
    EXPECT_TRUE(journey->scrollTo("The card is locked,Please use after unlocking.")) << journey->describe();
    EXPECT_FALSE(journey->shows("Today Bills"));
    EXPECT_TRUE(rowTitles(*home()->table()).empty() || home()->table()->numberOfSections() == 0);
    for (const auto& title : today) {
        EXPECT_FALSE(journey->shows(title)) << title;
    }
    EXPECT_TRUE(journey->shows(RS::unlock()));
    EXPECT_TRUE(journey->shows(RS::cvV()));
    EXPECT_TRUE(tilesInsidePanel()) << "the unlock and CVV tiles inside the header";

    // Back on the first card: its tile opens its route for it.
    ASSERT_TRUE(journey->scrollTo(c2.u_cardNumber));
    ASSERT_TRUE(journey->drag(c2.u_cardNumber, {200, 0}));
    EXPECT_TRUE(journey->shows(c1Balance)) << journey->describe();
    ASSERT_TRUE(journey->tap("Deposit"));
    EXPECT_EQ(Router::lastRoutedUrlForTesting(), "zimbrook://vip.route/zimbrook/card/deposit?cardId=" + std::to_string(c1.cardId));
    auto deposit = std::dynamic_pointer_cast<CardDepositViewController>(cardTab()->topViewController());
    ASSERT_TRUE(deposit) << journey->describe();
    EXPECT_EQ(deposit->card().value_or(CardModel{}).cardId, c1.cardId);
    ASSERT_TRUE(journey->back());

    // "See All": the bill list of that card.
    ASSERT_TRUE(journey->scrollTo("See All"));
    ASSERT_TRUE(journey->tap("See All"));
    auto bills = std::dynamic_pointer_cast<BillViewController>(cardTab()->topViewController());
    ASSERT_TRUE(bills) << journey->describe();
    ASSERT_TRUE(bills->card);
    EXPECT_EQ(bills->card->cardId, c1.cardId);
    ASSERT_TRUE(journey->back());

    // The add button: the products, then the application's landing page.
    ASSERT_TRUE(journey->scrollTo(c1.u_cardNumber));
    ASSERT_TRUE(journey->tapImage("icon_add_round_circle"));
    auto apply = std::dynamic_pointer_cast<ApplyViewController>(cardTab()->topViewController());
    ASSERT_TRUE(apply) << journey->describe();
    EXPECT_EQ(apply->cardTypes.size(),
              listFromJSON<CardTypeModel>(Json::parse(server->sandbox().cardProducts()).value_or(Json())).size());
    ASSERT_TRUE(journey->back());

    // The eye hides balances everywhere, and the choice is kept.
    ASSERT_TRUE(journey->tapImage("icon_eye_open"));
    EXPECT_TRUE(journey->shows("****")) << journey->describe();
    EXPECT_FALSE(journey->shows(c1Balance));
    EXPECT_TRUE(UserDefaults::standard().boolForKey("kCardSecurityKey"));

    // The peer's state: the balance and the bills shown are the ones it holds.
    const auto held = peerCards();
    EXPECT_EQ(held[0].currencySymbol + held[0].balance, c1Balance);
    EXPECT_EQ(server->sandbox().cardBalance(localServerDemoEmail(), c1.cardAssetId), "125.40");
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < home()->datas().size(); ++i) {
        listed.push_back(home()->data<WalletFundFlowModel>(i)->title);
    }
    EXPECT_EQ(listed, today);
}

TEST_F(CardHomeLaterRun, HiddenBalancesStayHiddenInALaterRun)
{
    ASSERT_TRUE(home()) << "still signed in; " << journey->describe();
    EXPECT_TRUE(journey->shows("****")) << journey->describe();
    EXPECT_TRUE(journey->tapImage("icon_eye_close"));
    const auto first = peerCards().at(0);
    EXPECT_TRUE(journey->shows(first.currencySymbol + first.balance)) << journey->describe();
}

} // namespace

// The demo card's bills as a person meets them: the card tab's bills of the day with the status
// of a pending and a failed one, "See All" with the first twenty, then the list dragged to its
// end twice for the second and third pages. It ends reading the peer's bills back.
#include "app/card/home/BillViewController.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/launcher/LocalServer.hpp"
#include "app/wallet/model/WalletFundFlowModel.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/refresh/RefreshFooter.hpp"
#include "tests/journeys/AccountJourney.hpp"

#include <gtest/gtest.h>

namespace {

class BillListJourney : public AccountJourney {
protected:
    static std::shared_ptr<BillViewController> billList()
    {
        auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(UIApplication::shared().keyWindow()->rootViewController());
        auto tab = tabBar ? std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(0)) : nullptr;
        return tab ? std::dynamic_pointer_cast<BillViewController>(tab->topViewController()) : nullptr;
    }
    // Flicks the list up until it holds `rows` bills (a load-more at its end); whether it did.
    bool dragUntil(std::size_t rows)
    {
        for (int flick = 0; flick < 12 && billList()->datas().size() < rows; ++flick) {
            if (!journey->swipe(SwipeDirection::up)) {
                return false;
            }
        }
        return billList()->datas().size() == rows;
    }
    // "title amount status" of each bill.
    static std::vector<std::string> lines(const std::vector<WalletFundFlowModel>& bills)
    {
        std::vector<std::string> all;
        for (const auto& bill : bills) {
            all.push_back(bill.title + " " + bill.amount + " " + bill.status);
        }
        return all;
    }
};

TEST_F(BillListJourney, TheDemoCardsBillsPageByPage)
{
    signInAsTheDemoAccount();
    const auto card = listFromJSON<CardModel>(Json::parse(server->sandbox().cards(localServerDemoEmail())).value_or(Json())).at(0);

    // The card tab's bills of the day, a pending and a failed one with their status.
    ASSERT_TRUE(journey->scrollTo("Today Bills")) << journey->describe();
    ASSERT_TRUE(journey->scrollTo(RS::status_Pending())) << journey->describe();
    EXPECT_TRUE(journey->saw(RS::status_Failure()) || journey->scrollTo(RS::status_Failure())) << journey->describe();

    // "See All": that card's first twenty bills.
    ASSERT_TRUE(journey->scrollTo("See All"));
    ASSERT_TRUE(journey->tap("See All"));
    auto list = billList();
    ASSERT_TRUE(list) << journey->describe();
    EXPECT_EQ(list->card.value_or(CardModel{}).cardId, card.cardId);
    EXPECT_EQ(list->datas().size(), 20u);

    // To the end twice: the second page, then the third and no more.
    ASSERT_TRUE(dragUntil(40)) << list->datas().size() << " " << journey->describe();
    ASSERT_TRUE(dragUntil(45)) << list->datas().size() << " " << journey->describe();
    EXPECT_EQ(list->table()->refreshFooter()->state(), RefreshState::noMoreData);

    // The list is the card's bills as the peer holds them, in its order.
    std::vector<WalletFundFlowModel> shown;
    for (std::size_t i = 0; i < list->datas().size(); ++i) {
        shown.push_back(*list->data<WalletFundFlowModel>(i));
    }
    const auto held = listFromJSON<WalletFundFlowModel>(
        Json::parse(server->sandbox().cardBills(localServerDemoEmail(), card.cardAssetId)).value_or(Json()));
    EXPECT_EQ(held.size(), 45u);
    EXPECT_EQ(lines(shown), lines(held));
}

} // namespace

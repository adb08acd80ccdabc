// The card carousel on the real pager: its pages, the centred card it reports for a user's
// scroll only, and the one detail page a tap opens.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/detail/CardDetailViewController.hpp"
#include "app/card/view/CardCycleCell.hpp"
#include "app/card/view/CardCycleView.hpp"
#include "app/card/view/CardView.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UICollectionView.hpp"
#include "platform/ui/testing/ComponentDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>

namespace {

// Card i has the id i and a number ending in 10 + i, so the third has id 3 and ends in 13. A page
// at index n therefore holds the card with id n + 1. The style is an empty JSON object passed as
// text, and a card that failed to parse would still take its place as a default one, keeping the
// count right.
std::vector<CardModel> cards(int count)
{
    std::vector<CardModel> list;
    for (int i = 1; i <= count; ++i) {
        list.push_back(fromJSONText<CardModel>(R"({"cardId":)" + std::to_string(i) + R"(,"cardNumber":"10000000000000)" +
                                               std::to_string(10 + i) + R"(","styleConfig":"{}"})")
                           .value_or(CardModel{}));
    }
    return list;
}

// The carousel sits on a screen inside a navigation controller because a tap on a page is expected
// to push onto that stack. The ids it reports pile up in one list, so a test sees their order and
// any extra report.
class CardCycleViewTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Switched on before the carousel exists, so that picture requests from its pages are
        // intercepted too.
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        screen = make<BaseViewController>();
        window->setRootViewController(make<BaseNavigationViewController>(screen));
        drain();
        carousel = make<CardCycleView>();
        carousel->scrollToCardBlock = [this](const CardModel& card) { reported.push_back(card.cardId); };
        // Only the origin is changed; the size is the one the carousel gave itself, which the
        // first test checks.
        carousel->setFrame({{0, 200}, carousel->frame().size}); // below the navigation bar
        screen->view()->addSubview(carousel);
    }
    void show(int count)
    {
        carousel->setCards(cards(count));
        window->layoutIfNeeded();
        drain();
    }
    std::vector<std::shared_ptr<CardCycleCell>> pages() const { return findAll<CardCycleCell>(carousel); }
    std::vector<std::shared_ptr<UIViewController>> stack() const { return screen->navigationController()->viewControllers(); }

    std::shared_ptr<BaseViewController> screen;
    std::shared_ptr<CardCycleView> carousel;
    std::vector<std::int64_t> reported;
};

// With no cards the carousel keeps its full 375 by 175 size. With one, the page's face is 327
// wide, leaving (375 - 327) / 2 = 24 points on each side. Scrolling to index 1 then has no page to
// reach, so the index stays at 0 and nothing is reported.
TEST_F(CardCycleViewTest, OnePagePerCardWithTheFacesSize)
{
    show(0);
    EXPECT_EQ(carousel->pagerView()->numberOfItems(), 0);
    EXPECT_TRUE(pages().empty());
    EXPECT_EQ(carousel->frame().size, (CGSize{375, 175}));

    show(1);
    ASSERT_EQ(pages().size(), 1u);
    EXPECT_EQ(pages()[0]->cardView()->frame().size, (CGSize{327, 175}));
    EXPECT_NEAR(pages()[0]->convertRect(pages()[0]->bounds(), carousel.get()).origin.x, 24, 1e-3) << "centred";
    component_drivers::userScrollTo(carousel->pagerView(), 1);
    drain();
    EXPECT_EQ(carousel->pagerView()->currentIndex(), 0) << "no wrap-around";
    EXPECT_TRUE(reported.empty());
}

// The list is not cleared between steps: scrolling to index 1 adds id 2, and going back to index 0
// adds id 1.
TEST_F(CardCycleViewTest, ReportsTheCardAUserCentresAndNothingDoneByCode)
{
    show(3);
    component_drivers::userScrollTo(carousel->pagerView(), 1);
    drain();
    EXPECT_EQ(reported, std::vector<std::int64_t>{2});
    component_drivers::userScrollTo(carousel->pagerView(), 0);
    drain();
    EXPECT_EQ(reported, (std::vector<std::int64_t>{2, 1}));

    // Neither a scroll made by code nor a new list of cards may add to the reports. The new list
    // has the same length, and the pager must stay on index 2 instead of jumping back to the
    // start.
    carousel->pagerView()->scrollToItem(2, false);
    carousel->setCards(cards(3));
    window->layoutIfNeeded();
    drain();
    EXPECT_EQ(reported, (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(carousel->pagerView()->currentIndex(), 2);
}

TEST_F(CardCycleViewTest, ATapOpensThatPagesCardOnce)
{
    show(3);
    // The second page peeks in at the right edge, beside the centred first.
    const CGRect shown = carousel->convertRect(carousel->bounds(), nullptr);
    // The centred face covers x from 24 to 351, so x = 370 misses it and lands on the next page.
    // Card 2 must open although card 1 is the one in the centre.
    synthetic_touches::tapAt(window, {370, shown.midY()});
    drain();
    ASSERT_EQ(stack().size(), 2u) << "one detail page for one tap";
    auto detail = std::dynamic_pointer_cast<CardDetailViewController>(stack().back());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model.cardId, 2);
}

} // namespace

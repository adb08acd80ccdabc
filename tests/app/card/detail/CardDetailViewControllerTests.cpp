// The card detail page's operation list: one row per operation of the card's style, joined into
// one block rounded at its outer corners, every row 64 high, and a row tap that opens the
// operation's route for the card.
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/detail/CardDetailViewController.hpp"
#include "app/card/view/DetailOperationCell.hpp"
#include "app/shell/router/Router.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/CAShapeLayer.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/support/ScreenTest.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

const char* kPinRoute = "zimbrook://vip.route/zimbrook/card/update/pin";

// Card `cardId` whose style carries the operations, titled "Operation 1", "Operation 2"...; the
// second one opens the PIN route.
CardModel cardWithOperations(std::int64_t cardId, int count)
{
    nlohmann::json operations = nlohmann::json::array();
    for (int i = 1; i <= count; ++i) {
        operations.push_back({{"icon", "icon_operation_cvv"},
                              {"title", "Operation " + std::to_string(i)},
                              {"router", i == 2 ? kPinRoute : "zimbrook://vip.route/zimbrook/card/cvv"},
                              {"local", true}});
    }
    const nlohmann::json card = {{"cardId", cardId}, {"status", "ACTIVE"},
                                 {"styleConfig", nlohmann::json{{"operations", operations}}.dump()}};
    return fromJSONText<CardModel>(card.dump()).value_or(CardModel{});
}

class CardDetailViewControllerTest : public ScreenTest {
protected:
    std::shared_ptr<CardDetailViewController> shownPage(const CardModel& card)
    {
        auto page = make<CardDetailViewController>();
        page->model = card;
        window->setRootViewController(make<BaseNavigationViewController>(page));
        drain();
        window->layoutIfNeeded();
        return page;
    }
    // The rows on screen, top to bottom.
    std::vector<std::shared_ptr<DetailOperationCell>> rows()
    {
        auto cells = findAll<DetailOperationCell>(window);
        std::sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a->frame().origin.y < b->frame().origin.y; });
        return cells;
    }
};

// The rounding of the block for 1, 2, 3 and 5 rows: the first row's top corners, the last row's
// bottom corners (all four for a single row), none for the rows between; radius 6.
TEST_F(CardDetailViewControllerTest, TheRowsJoinIntoOneBlockRoundedAtItsOuterCorners)
{
    const auto top = UIRectCorner::topLeft | UIRectCorner::topRight;
    const auto bottom = UIRectCorner::bottomLeft | UIRectCorner::bottomRight;
    const std::optional<UIRectCorner> none;
    const struct {
        int count;
        std::vector<std::optional<UIRectCorner>> corners;
    } cases[] = {
        {1, {UIRectCorner::allCorners}},
        {2, {top, bottom}},
        {3, {top, none, bottom}},
        {5, {top, none, none, none, bottom}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        shownPage(cardWithOperations(12, c.count));
        const auto cells = rows();
        ASSERT_EQ(cells.size(), c.corners.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cells[i]->frame().size.height, 64);
            EXPECT_TRUE(findLabel(cells[i], "Operation " + std::to_string(i + 1)));
            const auto& container = *cells[i]->container();
            const auto mask = std::dynamic_pointer_cast<CAShapeLayer>(container.layer()->mask);
            ASSERT_TRUE(mask && mask->path);
            const auto& corners = c.corners[i];
            EXPECT_EQ(*mask->path, CGPath::roundedRect(container.bounds(), corners ? 6 : 0,
                                                       corners.value_or(UIRectCorner::allCorners)));
        }
        if (cells.size() > 1) {
            EXPECT_EQ(cells[1]->frame().origin.y, cells[0]->frame().origin.y + 64) << "the rows touch";
        }
    }
}

TEST_F(CardDetailViewControllerTest, ARowTapOpensItsRouteForTheCard)
{
    shownPage(cardWithOperations(12, 3));
    synthetic_touches::tap(findLabel(window, "Operation 2"));
    drain();
    EXPECT_EQ(Router::lastRoutedUrlForTesting(), std::string(kPinRoute) + "?cardId=12");
}

TEST_F(CardDetailViewControllerTest, ACardWithoutAStyleListsNoRowsAndTheBackButtonLeaves)
{
    auto screen = make<BaseViewController>();
    window->setRootViewController(make<BaseNavigationViewController>(screen));
    drain();
    auto page = make<CardDetailViewController>();
    page->model = fromJSONText<CardModel>(R"({"cardId":3})").value_or(CardModel{});
    screen->navigationController()->pushViewController(page, false);
    drain();
    window->layoutIfNeeded();
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(findLabel(window, "Detail"));

    synthetic_touches::tap(find<UIButton>(window, [](const UIButton& button) {
        return button.image(UIControlState::normal) == UIImage::named("icon_back_gray");
    }));
    drain();
    EXPECT_EQ(screen->navigationController()->viewControllers().size(), 1u);
}

} // namespace

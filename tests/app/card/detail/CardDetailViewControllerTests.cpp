// The card detail page: its header with the card face and the benefit block, one row per
// operation of the card's style, joined into one block rounded at its outer corners, every row
// 64 high, and a row tap that opens the operation's route for the card; against the peer, the
// page of a card of the signed-in user's list, opened as the card tab and the router open it.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/detail/CardDetailViewController.hpp"
#include "app/card/view/CardView.hpp"
#include "app/card/view/DetailEquityView.hpp"
#include "app/card/view/MoreEquitiesSheet.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "devserver/catalogue/CardStyles.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/ui/controls/UILabel.hpp"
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
    const struct {
        const char* route;
        const char* opened;
    } cases[] = {
        {"zimbrook://vip.route/zimbrook/card/update/lock", "zimbrook://vip.route/zimbrook/card/update/lock?cardId=12"},
        {"zimbrook://vip.route/zimbrook/card/update/lock?x=1", "zimbrook://vip.route/zimbrook/card/update/lock?x=1&cardId=12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        auto card = cardWithOperations(12, 1);
        card.u_styleConfig->operations[0].router = c.route;
        shownPage(card);
        synthetic_touches::tap(findLabel(window, "Operation 1"));
        drain();
        EXPECT_EQ(Router::lastRoutedUrlForTesting(), c.opened);
    }
}

// The peer's cards in each status, with the rows every card it issues carries: the page offers
// only the rows whose route lets the card's status through, as the card tab's tiles do, so a
// cancelled card or one not yet active offers none that a tap would see refused.
TEST_F(CardDetailViewControllerTest, TheCardsStatusDecidesWhichOfItsRowsThePageOffers)
{
    const std::vector<std::string> all{"Card Data", "Change PIN", "Lock Card", "Deposit", "Withdraw", "Change Phone"};
    const struct {
        const char* status;
        std::vector<std::string> rows;
    } cases[] = {
        {"ACTIVE", all},
        {"LOCKED", {"Card Data", "Unlock"}},
        {"SUSPENDED", {"Card Data"}},
        {"CANCELED", {}},
        {"PENDING_ISSUE", {}},
        {"PENDING_DELIVERY", {}},
    };
    const std::string style = nlohmann::json{{"operations", devserver::catalogue::cardDetailRows()}}.dump();
    auto cards = nlohmann::json::array();
    for (const auto& c : cases) {
        cards.push_back({{"cardId", 40 + cards.size()}, {"cardAssetId", 400 + cards.size()}, {"status", c.status},
                         {"balance", "1.00"}, {"styleConfig", style}});
    }
    signInAs("ann@example.com");
    ASSERT_TRUE(server.sandbox().setCards("ann@example.com", cards.dump()));
    bool loaded = false;
    CardsManager::updateCards([&] { loaded = true; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));
    ASSERT_EQ(CardsManager::manager().cards.size(), std::size(cases));

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].status);
        const auto card = CardsManager::cached(static_cast<std::int64_t>(40 + i));
        ASSERT_TRUE(card);
        shownPage(*card);
        std::vector<std::string> titles;
        for (const auto& row : rows()) {
            titles.push_back(row->model() ? row->model()->title : "");
        }
        EXPECT_EQ(titles, cases[i].rows);
    }
}

// A lock reloads the card cache (the lock route does so after the server's yes); the page on
// display takes the card as it is now, so its lock row says what a tap does at once.
TEST_F(CardDetailViewControllerTest, ALockOrAnUnlockShowsOnThePageAtOnce)
{
    const auto cards = [](const char* status) {
        const nlohmann::json operations = nlohmann::json::array(
            {{{"icon", "icon_operation_cvv"}, {"title", "Lock Card"},
              {"router", "zimbrook://vip.route/zimbrook/card/update/lock"}, {"local", true}},
             {{"icon", "icon_operation_cvv"}, {"title", "CVV"}, {"router", "zimbrook://vip.route/zimbrook/card/cvv"},
              {"local", true}}});
        return nlohmann::json::array({{{"cardId", 31}, {"cardAssetId", 310}, {"status", status}, {"balance", "1.00"},
                                       {"styleConfig", nlohmann::json{{"operations", operations}}.dump()}}})
            .dump();
    };
    const auto titles = [this] {
        std::vector<std::string> texts;
        for (const auto& row : rows()) {
            texts.push_back(row->model() ? row->model()->title : "");
        }
        return texts;
    };
    const auto reload = [this] {
        bool loaded = false;
        CardsManager::updateCards([&] { loaded = true; });
        ASSERT_TRUE(waitFor([&] { return loaded; }));
        drain();
        window->layoutIfNeeded();
    };
    signInAs("ann@example.com");
    ASSERT_TRUE(server.sandbox().setCards("ann@example.com", cards("ACTIVE")));
    ASSERT_NO_FATAL_FAILURE(reload());
    shownPage(CardsManager::manager().cards.front());
    EXPECT_EQ(titles(), (std::vector<std::string>{"Lock Card", "CVV"}));

    ASSERT_TRUE(server.sandbox().setCards("ann@example.com", cards("LOCKED")));
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_EQ(titles(), (std::vector<std::string>{"Unlock", "CVV"}));
    EXPECT_EQ(rows().front()->model()->router, "zimbrook://vip.route/zimbrook/card/update/lock") << "the same route";

    ASSERT_TRUE(server.sandbox().setCards("ann@example.com", cards("ACTIVE")));
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_EQ(titles(), (std::vector<std::string>{"Lock Card", "CVV"}));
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

// The header: back button, title, the card face and under it the benefit block, whose top lies
// 12 under the face's bottom; statusBarHeight + 411 high at 375 points on both phones.
class CardDetailHeaderTest : public CardDetailViewControllerTest, public ::testing::WithParamInterface<bool> {
protected:
    DeviceProfile device() const override { return GetParam() ? DeviceProfile::flatPhone() : DeviceProfile::notchedPhone(); }
};

TEST_P(CardDetailHeaderTest, TheFaceAndTheBenefitBlockSetTheHeadersHeight)
{
    auto card = cardWithOperations(12, 2);
    card.name = "Vorlix Blue";
    auto page = shownPage(card);
    const auto header = page->table()->tableHeaderView();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().height(), statusBarHeight() + 411);
    auto face = find<CardView>(header);
    auto block = find<DetailEquityView>(header);
    ASSERT_TRUE(face && block);
    const CGRect blockFrame = block->convertRect(block->bounds(), header.get());
    EXPECT_EQ(blockFrame, (CGRect{24, face->frame().maxY() - 12, screenWidth() - 48, 140}));
    EXPECT_TRUE(findLabel(block, "Vorlix Blue"));
    EXPECT_EQ(rows().front()->convertRect(rows().front()->bounds(), page->table().get()).minY(), header->frame().maxY())
        << "the rows start under the header";
}

INSTANTIATE_TEST_SUITE_P(NotchedAndFlat, CardDetailHeaderTest, ::testing::Bool());

// The page of a card of the user's list at the peer, opened as the card tab opens it (model set,
// pushed) and by the router's detail route: the tab, four of five benefits, "More" with all five,
// one row per operation, a row's link, and back.
TEST_F(CardDetailViewControllerTest, ACardFromThePeerOpenedByTheCardTabAndByItsLink)
{
    auto benefits = nlohmann::json::array();
    for (int i = 1; i <= 5; ++i) {
        benefits.push_back({{"title", "V" + std::to_string(i)}, {"subtitle", "Benefit " + std::to_string(i)},
                            {"desc", i == 5 ? "With a note" : ""}});
    }
    auto operations = nlohmann::json::array();
    for (const char* route : {"dailylimit", "update/lock", "flow?x=1"}) {
        operations.push_back({{"icon", "icon_operation_cvv"}, {"title", std::string("Row ") + route},
                              {"router", std::string("zimbrook://vip.route/zimbrook/card/") + route}, {"local", true}});
    }
    const nlohmann::json cards = nlohmann::json::array(
        {{{"cardId", 31}, {"cardAssetId", 310}, {"name", "Peer Card"}, {"status", "ACTIVE"}, {"balance", "1.00"},
          {"styleConfig", nlohmann::json{{"equitys", benefits}, {"operations", operations}}.dump()}}});
    // Every request of the sign-in answered before the page's are counted (none).
    signIn("ann@example.com");
    ASSERT_TRUE(waitFor([] { return UserManager::manager().user().has_value(); }));
    ASSERT_TRUE(server.sandbox().setCards("ann@example.com", cards.dump()));
    CardsManager::updateCards();
    ASSERT_TRUE(waitFor([] { return !CardsManager::manager().cards.empty(); }));
    auto screen = make<BaseViewController>();
    window->setRootViewController(make<BaseNavigationViewController>(screen));
    drain();
    auto navigation = screen->navigationController();
    const std::size_t requestsBefore = server.received().size();

    for (bool byLink : {false, true}) {
        SCOPED_TRACE(byLink ? "link" : "card tab");
        if (byLink) {
            Router::router("zimbrook://vip.route/zimbrook/card/detail?cardId=31");
        } else {
            auto page = make<CardDetailViewController>();
            page->model = CardsManager::manager().cards.front();
            navigation->pushViewController(page, true);
        }
        drain();
        window->layoutIfNeeded();
        auto page = std::dynamic_pointer_cast<CardDetailViewController>(navigation->topViewController());
        ASSERT_TRUE(page);
        auto block = find<DetailEquityView>(page->view());
        ASSERT_TRUE(block);
        EXPECT_TRUE(findLabel(block, "Peer Card"));
        EXPECT_EQ(findAll<DetailEquityItemView>(block).size(), 4u);
        EXPECT_FALSE(findLabel(block, "Benefit 5"));
        EXPECT_EQ(rows().size(), 3u);

        synthetic_touches::tap(findButton(block, "More"));
        drain();
        auto sheet = std::dynamic_pointer_cast<MoreEquitiesSheet>(BasePopupViewGroup::shared().views().front());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(findAll<MoreEquitiesItemView>(sheet).size(), 5u);
        EXPECT_TRUE(findLabel(sheet, "With a note"));
        synthetic_touches::tap(findButton(sheet, "Got it！"));
        drain();
        EXPECT_TRUE(BasePopupViewGroup::shared().views().empty());

        synthetic_touches::tap(findLabel(window, "Row flow?x=1")); // a route without a handler
        drain();
        EXPECT_EQ(Router::lastRoutedUrlForTesting(), "zimbrook://vip.route/zimbrook/card/flow?x=1&cardId=31");
        synthetic_touches::tap(find<UIButton>(page->view(), [](const UIButton& button) {
            return button.image(UIControlState::normal) == UIImage::named("icon_back_gray");
        }));
        drain();
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the back button pops the page";
    }
    EXPECT_EQ(server.received().size(), requestsBefore) << "the page sends no request";
}

} // namespace

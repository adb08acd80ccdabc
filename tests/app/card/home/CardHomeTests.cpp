// The card home against the server peer: the current card kept across refreshes, the status
// panel or the card's bills of the day, the header measured again for the balance panel, bills
// that never stand under another card, and what the title bar's and the section's buttons and
// the status panel's progress link open.
#include "app/account/UserManager.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/apply/ApplyViewController.hpp"
#include "app/card/home/BillViewController.hpp"
#include "app/card/home/CardViewController.hpp"
#include "app/card/view/BalanceView.hpp"
#include "app/card/view/BillCell.hpp"
#include "app/card/view/BillHeader.hpp"
#include "app/card/view/CardCycleView.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/network/BaseUrl.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/router/Router.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/ComponentDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/web/RemoteImageLoader.hpp"
#include "platform/web/WKWebView.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/support/RealPages.hpp"
#include "tests/app/support/ScreenTest.hpp"
#include "tests/support/RealTimeBound.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace {

const std::string kEmail = "ann@example.com";

// Tiles for the active cards: four (two rows) or one.
std::string style(int operations)
{
    auto list = nlohmann::json::array();
    for (int i = 0; i < operations; ++i) {
        list.push_back({{"icon", "icon_card_deposit"},
                        {"title", "Op" + std::to_string(i + 1)},
                        {"router", "zimbrook://vip.route/zimbrook/card/deposit"},
                        {"local", true}});
    }
    return nlohmann::json{{"card_operations", list}}.dump();
}

nlohmann::json cardJson(std::int64_t cardId, const std::string& status, int operations = 4)
{
    return {{"cardId", cardId},     {"cardAssetId", cardId * 10}, {"balance", "12.50"},        {"decimalPlaces", 2},
            {"currency", "USD"},    {"currencySymbol", "$"},      {"status", status},          {"type", "VIRTUAL"},
            {"cardNumber", "5236480012340000"}, {"styleConfig", style(operations)}};
}

std::string billsJson(const std::vector<std::string>& titles, std::int64_t now)
{
    auto list = nlohmann::json::array();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        list.push_back({{"amount", "-1.00"},
                        {"currency", "USD"},
                        {"decimalPlaces", 2},
                        {"status", "SUCCESS"},
                        {"symbol", "$"},
                        {"time", now - static_cast<std::int64_t>(i) * 60'000},
                        {"title", titles[i]}});
    }
    return list.dump();
}

class CardHomeTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        RemoteImageLoader::shared().interceptRequestsForTesting(true);
        signInAs(kEmail);
    }
    // The cards (and the bills of some card assets) in the peer and the cache; the home shown
    // with them, its loads answered.
    void show(const std::vector<nlohmann::json>& cards,
              const std::map<std::int64_t, std::vector<std::string>>& bills = {})
    {
        ASSERT_TRUE(server.sandbox().setCards(kEmail, nlohmann::json(cards).dump()));
        for (const auto& [cardAssetId, titles] : bills) {
            ASSERT_TRUE(server.sandbox().setCardBills(kEmail, cardAssetId, billsJson(titles, server.sandbox().now())));
        }
        const auto lists = answered("/card/all/list");
        CardsManager::updateCards();
        ASSERT_TRUE(waitForAnswers("/card/all/list", lists + 1));
        home = make<CardViewController>();
        home->setCards(CardsManager::manager().cards);
        window->setRootViewController(make<BaseNavigationViewController>(home));
        settle();
    }
    // Every request answered and the screen laid out.
    void settle()
    {
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        window->layoutIfNeeded();
    }
    std::vector<std::string> billTitles()
    {
        std::vector<std::string> titles;
        auto& table = *home->table();
        for (int section = 0; section < table.numberOfSections(); ++section) {
            for (int row = 0; row < table.numberOfRows(section); ++row) {
                auto cell = std::dynamic_pointer_cast<BillCell>(table.cellForRow({section, row}));
                titles.push_back(cell && cell->model() ? cell->model()->title : "?");
            }
        }
        return titles;
    }
    void scrollTo(int index)
    {
        component_drivers::userScrollTo(find<CardCycleView>(home->view())->pagerView(), index);
        settle();
    }
    CGFloat panelHeight() { return find<BalanceView>(home->view())->frame().size.height; }

    std::shared_ptr<CardViewController> home;
};

TEST_F(CardHomeTest, TheTitleBarTheTableAndTheHeaderAroundTheBalancePanel)
{
    show({cardJson(1, "ACTIVE")});
    const CGFloat bar = statusBarHeight() + 44;
    EXPECT_EQ(home->table()->frame().origin.y, bar);
    EXPECT_TRUE(home->navigationController()->isNavigationBarHidden());
    auto add = find<UIButton>(home->view(), [](const UIButton& b) { return b.currentImage() == RI::icon_add_round_circle(); });
    ASSERT_TRUE(add);
    EXPECT_EQ(add->frame(), (CGRect{screenWidth() - 46, statusBarHeight() + 11, 22, 22}));
    const CGFloat carousel = find<CardCycleView>(home->view())->frame().size.height;
    const CGFloat twoRows = BalanceView::calculateHeight(home->cards().front());
    EXPECT_EQ(panelHeight(), twoRows);
    EXPECT_EQ(home->table()->tableHeaderView()->frame().size.height, 20 + carousel + 24 + twoRows + 28);
    EXPECT_EQ(findAll<ImageTextView>(home->view()).size(), 4u);
}

TEST_F(CardHomeTest, ActiveCardsShowTheirBillsOfTheDayAndAPanelOtherwise)
{
    show({cardJson(1, "ACTIVE"), cardJson(2, "ACTIVE"), cardJson(3, "LOCKED", 0)}, {{10, {"Coffee", "Books"}}});
    ASSERT_EQ(home->table()->numberOfSections(), 1);
    EXPECT_EQ(billTitles(), (std::vector<std::string>{"Coffee", "Books"}));
    EXPECT_EQ(home->table()->rowHeight(), 55);
    auto header = std::dynamic_pointer_cast<BillHeader>(home->table()->headerView(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().size.height, 32);
    EXPECT_EQ(home->table()->tableFooterView()->frame().size.height, 0);
    const auto asked = requestsTo("/cardAsset/fund/flow/recent");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().queryValue("cardAssetId"), "10");

    scrollTo(1); // active, without bills: the header and no row
    EXPECT_EQ(home->table()->numberOfSections(), 1);
    EXPECT_EQ(billTitles(), std::vector<std::string>{}) << "the first card's bills are gone";

    const auto balances = requestsTo("/cardAsset/balance").size();
    scrollTo(2); // locked: its panel, no section
    EXPECT_EQ(requestsTo("/cardAsset/balance").size(), balances + 1) << "one balance request, no loop";
    EXPECT_EQ(home->table()->numberOfSections(), 0);
    EXPECT_TRUE(findLabel(home->table()->tableFooterView(), RS::card_Locked_Tip2()));
    EXPECT_FALSE(findButton(home->view(), RS::check_Progress())) << "after activation: no progress";
    EXPECT_LT(panelHeight(), BalanceView::calculateHeight(home->cards().front())) << "measured again: one row";
    for (const auto& tile : findAll<ImageTextView>(find<BalanceView>(home->view()))) {
        EXPECT_LE(tile->frame().maxY(), panelHeight()) << "the unlock and CVV tiles are not clipped";
    }
    EXPECT_EQ(find<CardCycleView>(home->view())->pagerView()->currentIndex(), 2) << "the rebuild keeps the page";

    scrollTo(0);
    EXPECT_EQ(home->table()->numberOfSections(), 1);
    EXPECT_EQ(billTitles(), (std::vector<std::string>{"Coffee", "Books"}));
    EXPECT_EQ(home->table()->tableFooterView()->frame().size.height, 0) << "the panel is gone";
}

TEST_F(CardHomeTest, ALateAnswerForTheCardBeforeIsDropped)
{
    show({cardJson(1, "ACTIVE"), cardJson(2, "ACTIVE")}, {{20, {"Second card's"}}});
    server.script("GET", "/cardAsset/fund/flow/recent",
                  Answer::envelope(200, "", billsJson({"First card's"}, server.sandbox().now())).held());
    server.clearReceived();
    home->requestBillingList(); // for the first card, held
    ASSERT_TRUE(server.waitForReceived(1, kRealTimeBoundDuration));
    component_drivers::userScrollTo(find<CardCycleView>(home->view())->pagerView(), 1);
    drain();
    server.releaseHeld();
    settle();
    EXPECT_EQ(billTitles(), std::vector<std::string>{"Second card's"});
}

TEST_F(CardHomeTest, CardsKeepTheCurrentOneByItsId)
{
    show({cardJson(1, "ACTIVE"), cardJson(2, "LOCKED", 0)});
    scrollTo(1);
    home->setCards({home->cards()[1], home->cards()[0]}); // reordered: the locked card stays current
    settle();
    EXPECT_EQ(find<CardCycleView>(home->view())->pagerView()->currentIndex(), 0);
    EXPECT_EQ(home->table()->numberOfSections(), 0);

    home->setCards({}); // nothing changes but the carousel
    settle();
    EXPECT_EQ(home->table()->numberOfSections(), 0);
    EXPECT_TRUE(findLabel(home->view(), "LOCKED"));

    const auto other = fromJSONText<CardModel>(cardJson(5, "ACTIVE").dump()).value_or(CardModel{});
    home->setCards({other}); // without the current card: the first, on page 0
    settle();
    EXPECT_EQ(find<CardCycleView>(home->view())->pagerView()->currentIndex(), 0);
    EXPECT_EQ(home->table()->numberOfSections(), 1);
    EXPECT_EQ(requestsTo("/cardAsset/fund/flow/recent").back().queryValue("cardAssetId"), "50");
}

TEST_F(CardHomeTest, StatusPanelsOfTheCardsThatAreNotActive)
{
    const struct {
        const char* status;
        bool progress;
    } cases[] = {
        {"PENDING_ISSUE", true}, {"PENDING_DELIVERY", true}, {"DELIVERING", true}, {"ARRIVED", true},
        {"PENDING_ACTIVATION", true}, {"LOCKED", false}, {"SUSPENDED", false}, {"CANCELED", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        show({cardJson(7, c.status, 1)}); // one row of tiles: the panel's button in sight
        const auto card = home->cards().front();
        const auto expected = statusModel(card.u_status, card);
        ASSERT_TRUE(expected);
        const auto footer = home->table()->tableFooterView();
        EXPECT_EQ(home->table()->numberOfSections(), 0);
        EXPECT_TRUE(findLabel(footer, expected->desc));
        auto image = find<UIImageView>(footer);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->image(), expected->image);
        EXPECT_EQ(image->frame().size.height, 95);
        auto progress = findButton(footer, RS::check_Progress());
        EXPECT_EQ(progress != nullptr, c.progress);
        if (progress) {
            synthetic_touches::tap(progress);
            // The card's id (7), not its asset's (70), and its type.
            EXPECT_EQ(Router::lastRoutedUrlForTesting(), WebUrls::progress("7", "VIRTUAL"));
        }
    }
}

// A card that has ARRIVED is told by its kind, in the app's language: a physical card was
// delivered and is to be signed for; a virtual card, never delivered, is ready, and its Sign For
// confirms it is received. The panel's button still opens the card's progress.
TEST_F(CardHomeTest, AnArrivedCardIsToldDeliveredOrReadyByItsKind)
{
    const struct {
        const char* language;
        const char* type;
        const char* sentence;
    } cases[] = {
        {"en", "PHYSICAL", "The card has been delivered, please sign for it"},
        {"en", "VIRTUAL", "The virtual card is ready, please confirm receipt with Sign For"},
        {"zh-Hans", "PHYSICAL", "卡片已送达，请签收"},
        {"zh-Hans", "VIRTUAL", "虚拟卡已就绪，请点击签收确认领取"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.type);
        Localized::manager().setLanguage(c.language);
        auto card = cardJson(7, "ARRIVED", 1);
        card["type"] = c.type;
        show({card});
        const auto footer = home->table()->tableFooterView();
        EXPECT_TRUE(findLabel(footer, c.sentence));
        EXPECT_EQ(errorString(home->cards().front()), c.sentence) << "what a refused route's toast says";
        auto progress = findButton(footer, RS::check_Progress());
        ASSERT_TRUE(progress);
        synthetic_touches::tap(progress);
        EXPECT_EQ(Router::lastRoutedUrlForTesting(), WebUrls::progress("7", c.type));
    }
    Localized::manager().setLanguage("en");
}

// "Check progress" on a card still being made opens the peer's progress page in the in-app
// browser, not a "404 Not Found": the page of the card's id and type loads with its title and
// lists the steps, in the app's language. The page is the app's own, so it is asked for with the
// person's token, and the peer shows that card's steps with the one it is at marked (a virtual
// card's: no delivery).
TEST_F(CardHomeTest, CheckProgressOpensThePageOfTheStepsInTheAppsLanguage)
{
    RealPages real;
    struct Case {
        const char* language;
        const char* title;
        const char* type;
        std::vector<std::string> steps;
        const char* done;
        const char* current;
        const char* sentence;
    };
    const Case cases[] = {
        {"en", "Card progress", "Virtual card", {"Applied", "In production", "Activated"},
         "Completed", "In progress", "The card is in production, please wait"},
        {"zh-Hans", "卡片进度", "虚拟卡", {"已申请", "制作中", "已激活"}, "已完成", "进行中",
         "卡片制作中，请耐心等待"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        Localized::manager().setLanguage(c.language);
        server.clearReceived();
        show({cardJson(7, "PENDING_ISSUE", 1)});
        auto progress = findButton(home->table()->tableFooterView(), RS::check_Progress());
        ASSERT_TRUE(progress);
        synthetic_touches::tap(progress);
        drain();
        auto browser = std::dynamic_pointer_cast<WebViewController>(home->navigationController()->topViewController());
        ASSERT_TRUE(browser) << "the in-app browser is pushed";
        ASSERT_TRUE(browser->webview());
        ASSERT_TRUE(waitFor([&] { return !browser->webview()->isLoading() && !pageTexts(*browser->webview()).empty(); }));
        drain();

        const auto asked = requestsTo("/mobile_web/process/");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].queryValue("cardId"), "7");
        EXPECT_EQ(asked[0].queryValue("type"), "VIRTUAL");
        EXPECT_EQ(asked[0].header("Accept-Language"), c.language);
        EXPECT_EQ(asked[0].header("Authorization"), "Bearer " + UserManager::manager().token());
        EXPECT_EQ(browser->navigationItem()->title(), c.title);

        // What the page says is on screen, in reading order: the type, where the card is, and
        // each step, those done and the one it is at marked so.
        window->layoutIfNeeded();
        EXPECT_EQ(pageTexts(*browser->webview()), (std::vector<std::string>{c.title, c.type, c.sentence, c.steps[0], c.done,
                                                                        c.steps[1], c.current, c.steps[2]}));
        EXPECT_NE(findLabel(window, c.steps[1]), nullptr);
        galleryPicture(*window, PlatformTest::home(), std::string("progress-pending-card-") + c.language);
    }
}

// In the tab bar the card tab's view ends on the bar: a long page (a card still being made, with
// two rows of tiles; a delivered one) starts its status panel below the fold, and a drag to the
// end brings the picture, the tip and the button whole into sight above the bar.
TEST_F(CardHomeTest, InTheTabBarAStatusPanelScrollsWholeAboveTheBar)
{
    for (const auto& card : {cardJson(7, "PENDING_ISSUE", 4), cardJson(8, "ARRIVED", 0)}) {
        SCOPED_TRACE(card["status"].get<std::string>());
        ASSERT_TRUE(server.sandbox().setCards(kEmail, nlohmann::json::array({card}).dump()));
        auto tabs = make<BaseTabBarController>();
        window->setRootViewController(tabs);
        settle();
        settle(); // the card tab handed over, then its own refresh
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabs->viewControllers().at(0));
        ASSERT_TRUE(navigation);
        auto cardTab = std::dynamic_pointer_cast<CardViewController>(navigation->viewControllers().front());
        ASSERT_TRUE(cardTab);
        const auto table = cardTab->table();
        const CGRect bar = frameInWindow(*tabs->tabBar());
        EXPECT_EQ(frameInWindow(*table).maxY(), bar.minY()) << "the list ends on the bar, not under it";
        EXPECT_EQ(table->contentInset().bottom, 0) << "no blank band of the bar's height at the end";

        synthetic_touches::pan(table, {0, -2000});
        window->layoutIfNeeded();
        const auto footer = table->tableFooterView();
        auto image = find<UIImageView>(footer);
        auto tip = find<UILabel>(footer);
        auto progress = findButton(footer, RS::check_Progress());
        ASSERT_TRUE(image && tip && progress);
        for (const auto& part : std::vector<std::shared_ptr<UIView>>{image, tip, progress}) {
            EXPECT_FALSE(overlapOnScreen(*part, *tabs->tabBar()));
            EXPECT_LE(frameInWindow(*part).maxY(), bar.minY() - 48 + 0.5) << "the panel's bottom margin shows too";
        }
        EXPECT_GE(frameInWindow(*tip).height(), tip->sizeThatFits({tip->bounds().width(), 10000}).height - 0.5) << "every line of the tip";
    }
}

TEST_F(CardHomeTest, SeeAllAndTheAddButtonOpenTheirScreens)
{
    show({cardJson(1, "ACTIVE")}, {{10, {"Coffee"}}});
    auto seeAll = findButton(home->view(), RS::see_All());
    ASSERT_TRUE(seeAll);
    synthetic_touches::tap(seeAll);
    drain();
    auto bills = std::dynamic_pointer_cast<BillViewController>(home->navigationController()->topViewController());
    ASSERT_TRUE(bills);
    ASSERT_TRUE(bills->card);
    EXPECT_EQ(bills->card->cardId, 1);
    home->navigationController()->popViewController(false);
    drain();

    auto add = find<UIButton>(home->view(), [](const UIButton& b) { return b.currentImage() == RI::icon_add_round_circle(); });
    server.script("GET", "/card/all/credit", Answer::envelope(612, "refused"));
    synthetic_touches::tap(add);
    settle();
    EXPECT_EQ(home->navigationController()->topViewController(), home) << "a failure opens nothing";
    EXPECT_FALSE(ToastCenter::shared().toastActivityView(*home->view())) << "the indicator is gone";

    // No products: an empty list still opens the page.
    server.script("GET", "/card/all/credit", Answer::envelope(200, "", "[]").held());
    server.clearReceived();
    synthetic_touches::tap(add);
    ASSERT_TRUE(server.waitForReceived(1, kRealTimeBoundDuration));
    drain();
    EXPECT_TRUE(ToastCenter::shared().toastActivityView(*home->view())) << "while the products load";
    server.releaseHeld();
    settle();
    auto apply = std::dynamic_pointer_cast<ApplyViewController>(home->navigationController()->topViewController());
    ASSERT_TRUE(apply);
    EXPECT_TRUE(apply->cardTypes.empty());
    EXPECT_FALSE(ToastCenter::shared().toastActivityView(*home->view()));
}

TEST_F(CardHomeTest, ARefreshAsksUnderTheIndicatorAndKeepsTheCacheAfterAFailure)
{
    show({cardJson(1, "ACTIVE")});
    home->requestUserCardList(true);
    EXPECT_TRUE(ToastCenter::shared().toastActivityView(*home->view()));
    settle();
    EXPECT_FALSE(ToastCenter::shared().toastActivityView(*home->view()));

    server.script("GET", "/card/all/list", Answer::envelope(500, "busy"));
    const auto lists = requestsTo("/card/all/list").size();
    home->requestUserCardList(false);
    EXPECT_FALSE(ToastCenter::shared().toastActivityView(*home->view()));
    settle();
    EXPECT_EQ(requestsTo("/card/all/list").size(), lists + 1);
    EXPECT_EQ(home->cards().size(), 1u) << "the cache's list";
}

} // namespace

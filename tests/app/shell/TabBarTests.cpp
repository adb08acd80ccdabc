// The root tab bar: its tabs before the view loads, the card tab's replacements, the add-card
// reaction and its end with the tab bar.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/apply/AddCardViewController.hpp"
#include "app/card/apply/ApplyCardViewController.hpp"
#include "app/card/home/CardViewController.hpp"
#include "app/card/home/SwitchCardOrReplayViewController.hpp"
#include "app/card/view/BalanceView.hpp"
#include "app/card/view/CardCycleView.hpp"
#include "app/invite/InviteViewController.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/profile/ProfileViewController.hpp"
#include "app/profile/ServiceViewController.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/net/NetworkReachabilityManager.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controllers/UITabBarItem.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

namespace {

// Runs the root tab bar against a test server and checks what its tabs hold, how the first tab's
// content is replaced, and how it reacts to the add-card notification. Most tests begin with
// launchedTabBar, which signs in if needed, launches and waits until no request is in flight, so
// that later counts of requests start from rest. Tests then change the server's cards, post the
// notification or call the tab bar directly, and wait for the answers before they look at the root
// screen of the first tab. The toast centre, the cards manager and the HTTP client are shared
// objects, which is why counts are taken before an action.
class TabBarTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, and reachability is set afterwards, before a test makes or
        // launches a tab bar.
        ShellTest::SetUp();
        NetworkReachabilityManager::setAbsentForTesting(true);
    }

    static std::shared_ptr<UINavigationController> tab(const BaseTabBarController& tabBar, std::size_t index)
    {
        // at() throws for an index past the last tab, and the cast gives null for a tab that is
        // not the app's own navigation controller.
        return std::dynamic_pointer_cast<BaseNavigationViewController>(tabBar.viewControllers().at(index));
    }
    static std::shared_ptr<UIViewController> rootOfTab(const BaseTabBarController& tabBar, std::size_t index)
    {
        auto navigation = tab(tabBar, index);
        // front() is the bottom of the tab's stack, whatever has been pushed above it.
        return navigation ? navigation->viewControllers().front() : nullptr;
    }
    // Signed in, with the tab bar at the root of the key window and the card tab's loads answered.
    std::shared_ptr<BaseTabBarController> launchedTabBar()
    {
        // A test may call this more than once, as the add-card loop does, and a user who is
        // already signed in is kept.
        if (!UserManager::isLogin()) {
            signIn();
        }
        launch();
        drain();
        // An EXPECT is used because an ASSERT can't return from a function that has a result. The
        // drain after it lets the work queued by the last answers reach the screens.
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        return std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
    }
    // This looks at the key window only. A card list that reloads in place shows its indicator on
    // its own view, which this doesn't report.
    bool windowShowsLoading() const { return ToastCenter::shared().toastActivityView(*keyWindow()) != nullptr; }
};

TEST_F(TabBarTest, HasItsFourTabsBeforeTheViewLoads)
{
    // The tab bar is made without launching the app, and its view is checked to be unloaded before
    // the tabs are read, so the tabs must come from its construction.
    auto tabBar = make<BaseTabBarController>();
    EXPECT_FALSE(tabBar->isViewLoaded());
    ASSERT_EQ(tabBar->viewControllers().size(), 4u);
    EXPECT_TRUE(std::dynamic_pointer_cast<SwitchCardOrReplayViewController>(rootOfTab(*tabBar, 0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<WalletViewController>(rootOfTab(*tabBar, 1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<InviteViewController>(rootOfTab(*tabBar, 2)));
    EXPECT_TRUE(std::dynamic_pointer_cast<ProfileViewController>(rootOfTab(*tabBar, 3)));
    const std::vector<std::string> english{"Card", "Wallet", "Invite", "Me"};
    for (std::size_t i = 0; i < 4; ++i) {
        auto item = rootOfTab(*tabBar, i)->tabBarItem();
        EXPECT_EQ(item->title(), english[i]);
        EXPECT_TRUE(item->image());
        EXPECT_TRUE(item->selectedImage());
        // This compares pointers: the bar has to hold the very item of the tab's root screen, so
        // that a later change to the item is a change to what the bar holds.
        EXPECT_EQ(tabBar->tabBar()->items().at(i), item); // what the bar shows
    }
    tabBar->setSelectedIndex(3);
    EXPECT_EQ(tabBar->selectedViewController(), tab(*tabBar, 3));

    // The titles are read when a tab bar is made: a new one follows a language switch.
    Localized::manager().setLanguage("zh-Hans");
    auto chinese = make<BaseTabBarController>();
    EXPECT_EQ(rootOfTab(*chinese, 3)->tabBarItem()->title(), RS::me());
    // Without this, a language switch that did nothing would let the comparison above pass with
    // the English title.
    EXPECT_NE(RS::me(), "Me");
    // The tab bar made earlier keeps the title it read at its creation, even after the switch.
    EXPECT_EQ(rootOfTab(*tabBar, 3)->tabBarItem()->title(), "Me");
}

// The selected tab's icon is in the bar's tint, the app's text colour, from the first picture on
// and after every switch alike; the others stay grey.
TEST_F(TabBarTest, TheSelectedIconIsInTheTextColourFromTheFirstDisplayOn)
{
    auto tabBar = launchedTabBar();
    ASSERT_TRUE(tabBar);
    // Layout is forced here so that the first display is checked as it stands, before any tap
    // could have set the colours.
    keyWindow()->layoutIfNeeded();
    const auto& items = tabBar->tabBar()->itemViews();
    ASSERT_EQ(items.size(), 4u);
    const auto iconTint = [&](std::size_t index) { return items.at(index)->imageView()->tintColor(); };
    EXPECT_EQ(iconTint(0), Color::text()) << "first display";
    EXPECT_NE(iconTint(1), Color::text());

    // Tab 1 is tapped first and then tab 0, so both become selected by a tap. 1 - index names the
    // other of the two: 0 while 1 is selected, and 1 while 0 is.
    for (std::size_t index : {1u, 0u}) {
        synthetic_touches::tap(items.at(index));
        drain();
        EXPECT_EQ(tabBar->selectedIndex(), index);
        EXPECT_EQ(iconTint(index), Color::text()) << "after switching to " << index;
        EXPECT_NE(iconTint(1 - index), Color::text());
    }
}

TEST_F(TabBarTest, ReplacingTheCardTabLeavesTheSelectionAndTheOtherStacks)
{
    auto tabBar = launchedTabBar();
    ASSERT_TRUE(tabBar);
    // The wallet tab is selected and given a second screen first, so that a replacement which
    // reset the selection or rebuilt the other tabs would show.
    tabBar->setSelectedIndex(1);
    auto wallet = tab(*tabBar, 1);
    wallet->pushViewController(make<ServiceViewController>(), false);
    drain();

    CardModel card;
    card.cardId = 7;
    // The first tab gets a card list and then an offer, so the second call replaces a root that
    // was itself a replacement.
    tabBar->changeToCard({card});
    drain();
    auto list = std::dynamic_pointer_cast<CardViewController>(rootOfTab(*tabBar, 0));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->cards().size(), 1u);
    EXPECT_EQ(list->cards()[0].cardId, 7);

    CardTypeModel type;
    type.name = "Virtual";
    tabBar->changeToApply({type});
    drain();
    auto offer = std::dynamic_pointer_cast<ApplyCardViewController>(rootOfTab(*tabBar, 0));
    ASSERT_TRUE(offer);
    ASSERT_EQ(offer->cardTypes.size(), 1u);
    EXPECT_EQ(offer->cardTypes[0].name, "Virtual");

    // The tab bar item belongs to the root screen, so a new root has to bring the title and both
    // pictures with it or the tab would lose them.
    EXPECT_EQ(offer->tabBarItem()->title(), "Card");
    EXPECT_TRUE(offer->tabBarItem()->image());
    EXPECT_TRUE(offer->tabBarItem()->selectedImage());
    EXPECT_EQ(tabBar->selectedIndex(), 1u);
    // The same navigation object with both of its screens shows that the wallet tab was left
    // alone, not rebuilt to look alike.
    EXPECT_EQ(tab(*tabBar, 1), wallet);
    EXPECT_EQ(wallet->viewControllers().size(), 2u);
}

// A refusal the request layer told on the card tab's screen just before the tab is replaced (at
// launch, the placeholder's hand-over) is still in sight afterwards; a toast on another tab stays
// where it is.
TEST_F(TabBarTest, ReplacingTheCardTabKeepsItsShowingToastsInSight)
{
    auto tabBar = launchedTabBar();
    ASSERT_TRUE(tabBar);
    const auto walletView = rootOfTab(*tabBar, 1)->view();
    // The wallet tab is not selected, so its view need not be in the window. That is why the check
    // below accepts this view by identity.
    ToastCenter::shared().showToast(walletView, "on the wallet");
    Common::handleErrorCode(500, "refused"); // on the screen on display: the card tab's
    drain();

    tabBar->changeToApply({});
    drain();
    std::vector<std::pair<std::string, bool>> showing; // text, on a view in the window
    // The toast centre holds its views weakly. A toast whose view went away with the old root is
    // left out here, and the comparison at the end then fails for want of it.
    for (const auto& toast : ToastCenter::shared().toasts()) {
        if (const auto view = toast.view.lock(); toast.showing && view) {
            showing.emplace_back(toast.text, view == walletView || view->window() != nullptr);
        }
    }
    // The order counts too: the wallet's toast was shown first, and the refusal stays behind it
    // after the replacement.
    EXPECT_EQ(showing, (std::vector<std::pair<std::string, bool>>{{"on the wallet", true}, {"refused", true}}));
}

TEST_F(TabBarTest, AddCardReloadsTheCardListInPlace)
{
    auto tabBar = launchedTabBar();
    ASSERT_TRUE(tabBar);
    tabBar->changeToCard({});
    drain();
    // The new list's own first load lands before the reload below is counted.
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    auto navigation = tab(*tabBar, 0);
    auto list = std::dynamic_pointer_cast<CardViewController>(rootOfTab(*tabBar, 0));
    // The server's cards change only after the list has loaded, so card 3 can reach the list only
    // through the reload that the notification starts.
    ASSERT_TRUE(sandbox().setCards("ann@example.com", R"([{"cardId":3,"cardAssetId":11,"balance":"1"}])"));
    // The count is taken before posting. Waiting for reloads + 1 then means an answer to this
    // reload and not to an earlier load.
    const auto reloads = answered("/card/all/list");

    post(NotificationKeys::addCard);
    // The indicators are read straight after posting, before the answer has been handled. Later
    // the list's indicator would be gone again.
    EXPECT_TRUE(ToastCenter::shared().toastActivityView(*list->view())); // its own indicator
    EXPECT_FALSE(windowShowsLoading());
    ASSERT_TRUE(waitForAnswers("/card/all/list", reloads + 1));
    drain();
    // The tab still has the same navigation controller, so the list was refreshed where it stood.
    EXPECT_EQ(tab(*tabBar, 0), navigation); // nothing installed
    ASSERT_EQ(list->cards().size(), 1u);
    EXPECT_EQ(list->cards()[0].cardId, 3);
    EXPECT_FALSE(ToastCenter::shared().toastActivityView(*list->view()));
}

TEST_F(TabBarTest, AddCardInstallsACardListFromTheCacheAlsoAfterAFailedReload)
{
    // Both passes start with something other than a card list in the first tab. The first reload
    // succeeds and brings card 4. The second fails, and the list has to be built from what the
    // cards manager already holds.
    for (bool fails : {false, true}) {
        auto tabBar = launchedTabBar();
        ASSERT_TRUE(tabBar);
        if (fails) {
            // The tab is put back to the offer, because with a card list in place the notification
            // would only reload that list, as the test above shows.
            tabBar->changeToApply({});
            CardModel cached;
            cached.cardId = 9;
            // Card 9 is put into the manager only and is not given to the server here, so finding
            // it in the new list proves that it came from the cache.
            CardsManager::manager().cards = {cached};
            // The reload fails, and so does the card home's own refresh when it appears.
            server.script("GET", "/card/all/list", Answer::envelope(500, "down", "null"));
            server.script("GET", "/card/all/list", Answer::envelope(500, "down", "null"));
        } else {
            ASSERT_TRUE(sandbox().setCards("ann@example.com", R"([{"cardId":4,"cardAssetId":11,"balance":"1"}])"));
        }
        drain();
        const auto reloads = answered("/card/all/list");

        post(NotificationKeys::addCard);
        // With no card list to carry an indicator, the window shows it until the reload has ended,
        // whether it succeeded or failed.
        EXPECT_TRUE(windowShowsLoading()) << fails;
        ASSERT_TRUE(waitForAnswers("/card/all/list", reloads + 1));
        drain();
        EXPECT_FALSE(windowShowsLoading()) << fails;
        auto list = std::dynamic_pointer_cast<CardViewController>(rootOfTab(*tabBar, 0));
        ASSERT_TRUE(list) << fails;
        ASSERT_EQ(list->cards().size(), 1u) << fails;
        EXPECT_EQ(list->cards()[0].cardId, fails ? 9 : 4);
    }
}

// A second card applied for from the card tab: the application is told, and the card tab turns
// its carousel to the new card, which the list holds after the three known ones.
TEST_F(TabBarTest, AnApplicationIsToldAndTheCardTabShowsTheNewCard)
{
    const std::string ann = "ann@example.com";
    // Cards, assets, rates and products are set before the launch, so the first load already finds
    // the three known cards.
    ASSERT_TRUE(sandbox().setCards(ann, R"([{"cardId":1,"cardAssetId":11,"balance":"1","status":"ACTIVE"},)"
                                        R"({"cardId":2,"cardAssetId":12,"balance":"1","status":"ACTIVE"},)"
                                        R"({"cardId":3,"cardAssetId":13,"balance":"1","status":"ACTIVE"}])"));
    ASSERT_TRUE(sandbox().setAssets(
        ann, R"([{"assetId":1,"balance":"100","currency":"USDT","decimalPlaces":2,"defaultAsset":true,"type":"CRYPTO_CURRENCY"}])"));
    ASSERT_TRUE(sandbox().setCurrencyRates(R"([{"currencyFrom":"USDT","currencyTo":"USD","value":"1"}])"));
    ASSERT_TRUE(sandbox().setCardProducts(
        R"([{"id":5,"name":"Vorlix Web","type":"VIRTUAL","currency":"USD","decimalPlaces":2,"feeIssuing":"25"}])"));
    auto tabBar = launchedTabBar();
    ASSERT_TRUE(tabBar);
    auto list = std::dynamic_pointer_cast<CardViewController>(rootOfTab(*tabBar, 0));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->cards().size(), 3u);
    auto carousel = find<CardCycleView>(list->view());
    ASSERT_TRUE(carousel);
    // The carousel starts on the first card, so resting on index 3 at the end is a real move.
    EXPECT_EQ(carousel->pagerView()->currentIndex(), 0);

    auto form = make<AddCardViewController>();
    // The form is opened by hand with a product matching the server's in id, type and fee.
    CardTypeModel product;
    product.id = 5;
    product.type = "VIRTUAL";
    product.feeIssuing = "25";
    form->cardType = product;
    tab(*tabBar, 0)->pushViewController(form, false);
    drain();
    // The button is tapped only once it is enabled and nothing is in flight, so the form's own
    // loads can't be mistaken for the application's requests.
    ASSERT_TRUE(waitFor([&] {
        auto apply = findButton(form->view(), RS::apply());
        return apply && apply->isEnabled() && HTTPClient::shared().requestsInFlight() == 0;
    }));
    drain();
    // Earlier toasts are dropped so that the comparison below sees just what the application told,
    // and would catch a second message as well.
    ToastCenter::shared().clearRecords();
    const auto lists = answered("/card/all/list");
    synthetic_touches::tap(findButton(form->view(), RS::apply()));
    drain();
    ASSERT_TRUE(waitForAnswers("/card/apply", 1));
    // Any number of list reloads after the tap will do, as long as one was answered and all
    // requests have finished.
    ASSERT_TRUE(waitFor([&] { return answered("/card/all/list") > lists && HTTPClient::shared().requestsInFlight() == 0; }));
    drain();

    std::vector<std::string> told;
    for (const auto& toast : ToastCenter::shared().toasts()) {
        told.push_back(toast.text);
    }
    EXPECT_EQ(told, std::vector<std::string>{"Card applied for"});
    EXPECT_EQ(tab(*tabBar, 0)->topViewController(), list) << "back on the card list";
    ASSERT_EQ(list->cards().size(), 4u);
    const auto newCard = list->cards()[3].cardId;
    // The server picks the new id, so it is only checked to lie above the known ids 1 to 3. The
    // index 3 used above is its place as the fourth card, not its id.
    EXPECT_GT(newCard, 3);
    EXPECT_EQ(carousel->pagerView()->currentIndex(), 3) << "the carousel rests on the new card";
    ASSERT_TRUE(find<BalanceView>(list->view()));
    // The panel is looked up afresh and compared by card id, which ties the carousel's place to
    // the card whose balance is shown.
    EXPECT_EQ(find<BalanceView>(list->view())->card()->cardId, newCard) << "its panel shows it";
}

TEST_F(TabBarTest, ReplacedAsRootItIsReleasedAndHearsNoMore)
{
    auto tabBar = launchedTabBar();
    ASSERT_TRUE(tabBar);
    std::weak_ptr<BaseTabBarController> weak = tabBar;
    // The test gives up its own reference first. After the root is replaced nothing should own the
    // tab bar, and an observer that held it strongly would keep the weak pointer alive.
    tabBar.reset();
    keyWindow()->setRootViewController(make<UIViewController>());
    EXPECT_TRUE(weak.expired());

    // Requests from the launch are cleared, so any card list request found below could only have
    // come from the notification.
    server.clearReceived();
    post(NotificationKeys::addCard);
    drain();
    EXPECT_FALSE(windowShowsLoading());
    EXPECT_TRUE(requestsTo("/card/all/list").empty());
}

} // namespace

// The card tab's first screen against the server peer, in the tab bar as the program launches
// it: which screen becomes the card tab's root, with which list, after the two loads.
#include "app/account/UserManager.hpp"
#include "app/base/controller/BaseNavigationViewController.hpp"
#include "app/card/CardsManager.hpp"
#include "app/card/apply/ApplyCardViewController.hpp"
#include "app/card/home/CardViewController.hpp"
#include "app/card/home/SwitchCardOrReplayViewController.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/tools/PageLoadView.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/base/GalleryPicture.hpp"
#include "tests/app/shell/ShellTest.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kSwitchOwner = "ann@example.com";
const std::string kSwitchCards = R"([{"cardId":3,"cardAssetId":31,"balance":"1","status":"LOCKED"},{"cardId":4,"cardAssetId":41,"balance":"2"}])";
const std::string kProducts = R"([{"id":2,"name":"Black"},{"id":1,"name":"Blue"},{"id":3,"name":"Basic"}])";

class SwitchCardOrReplayTest : public ShellTest {
protected:
    // Signed in and launched, with the card tab's loads answered.
    std::shared_ptr<BaseTabBarController> launchedTabBar()
    {
        if (!UserManager::isLogin()) {
            signIn();
        }
        const auto lists = answered("/card/all/list");
        const auto products = answered("/card/all/credit");
        const auto refreshes = answered("/user/auth/token/refresh");
        launch();
        drain();
        auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
        EXPECT_TRUE(waitForAnswers("/card/all/list", lists + 1));
        EXPECT_TRUE(waitForAnswers("/card/all/credit", products + 1));
        // The launch's token refresh is answered before the next launch refreshes again: only
        // the newest token of a sign-in refreshes. So is every other request of the launch, sent
        // under the token it refreshes: one replaced two refreshes ago is refused (402), which
        // signs the app out.
        EXPECT_TRUE(waitForAnswers("/user/auth/token/refresh", refreshes + 1));
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        return tabBar;
    }
    static std::shared_ptr<UIViewController> cardTabRoot(const BaseTabBarController& tabBar)
    {
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar.viewControllers().at(0));
        return navigation ? navigation->viewControllers().front() : nullptr;
    }
    static std::vector<std::int64_t> cardIds(const std::vector<CardModel>& cards)
    {
        std::vector<std::int64_t> ids;
        for (const auto& card : cards) {
            ids.push_back(card.cardId);
        }
        return ids;
    }
    // The toasts shown on the view so far (the request layer speaks on the screen on display).
    static std::vector<std::string> toastsOn(const std::shared_ptr<UIView>& view)
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            if (toast.view.lock() == view) {
                texts.push_back(toast.text);
            }
        }
        return texts;
    }
};

TEST_F(SwitchCardOrReplayTest, CardsDecideFirstThenProducts)
{
    ASSERT_TRUE(sandbox().setCards(kSwitchOwner, kSwitchCards));
    ASSERT_TRUE(sandbox().setCardProducts(kProducts));
    auto tabBar = launchedTabBar();
    ASSERT_TRUE(tabBar);
    auto home = std::dynamic_pointer_cast<CardViewController>(cardTabRoot(*tabBar));
    ASSERT_TRUE(home) << "a locked card counts as well";
    EXPECT_EQ(cardIds(home->cards()), (std::vector<std::int64_t>{3, 4}));
    EXPECT_TRUE(ToastCenter::shared().toasts().empty());

    ASSERT_TRUE(sandbox().setCards(kSwitchOwner, "[]"));
    tabBar = launchedTabBar();
    auto offer = std::dynamic_pointer_cast<ApplyCardViewController>(cardTabRoot(*tabBar));
    ASSERT_TRUE(offer);
    std::vector<std::string> names;
    for (const auto& type : offer->cardTypes) {
        names.push_back(type.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Black", "Blue", "Basic"})) << "in the server's order";
}

TEST_F(SwitchCardOrReplayTest, WithNeitherItStaysUnderAnEmptyStateThatOffersRetry)
{
    struct Case {
        const char* name;
        std::function<void(DevServer&)> script;
    };
    const Case cases[] = {
        {"both lists empty", [](DevServer&) {}},
        {"both requests failing",
         [](DevServer& server) {
             server.script("GET", "/card/all/list", Answer::envelope(500, "down", "null"));
             server.script("GET", "/card/all/credit", Answer::envelope(503, "busy", "null"));
             // (the request layer shows the server's message "down" as well)
         }},
        {"products that are no list", [](DevServer& server) {
             server.script("GET", "/card/all/credit", Answer::envelope(200, "", R"({"id":1,"name":"Blue"})"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(server);
        auto tabBar = launchedTabBar();
        ASSERT_TRUE(tabBar);
        auto screen = std::dynamic_pointer_cast<SwitchCardOrReplayViewController>(cardTabRoot(*tabBar));
        ASSERT_TRUE(screen) << "nothing handed over";
        EXPECT_FALSE(ToastCenter::shared().toastActivityView(*screen->view()));
        const auto toasts = toastsOn(screen->view());
        EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "error"), 0) << "no word the app does not say";
        const auto cover = pageLoadView(*screen->view());
        ASSERT_TRUE(cover && cover->superview()) << "an empty state, not a blank page";
        EXPECT_EQ(cover->textLabel()->text(), RS::load_Tip_Failed()) << "the server answered: no word of reaching it";
        EXPECT_EQ(cover->actionButton()->currentTitle(), RS::load_Btn_Retry());
        EXPECT_TRUE(screen->prefersNavigationBarHidden());

        // Nothing is asked again by itself, however long the tab stays so: the server answers.
        server.clearReceived();
        RunLoop::main().advance(600);
        drain();
        EXPECT_TRUE(requestsTo("/card/all/list").empty());
        EXPECT_TRUE(requestsTo("/card/all/credit").empty());
        EXPECT_EQ(cardTabRoot(*tabBar), screen);

        // Retry asks for both again (counted before the tap: an answer may come before its wait).
        const auto creditAnswers = answered("/card/all/credit");
        const auto listAnswers = answered("/card/all/list");
        EXPECT_EQ(synthetic_touches::tap(cover->actionButton()), cover->actionButton());
        ASSERT_TRUE(waitForAnswers("/card/all/credit", creditAnswers + 1));
        ASSERT_TRUE(waitForAnswers("/card/all/list", listAnswers + 1));
        drain();
        EXPECT_EQ(requestsTo("/card/all/list").size(), 1u);
    }
}

// Failed loads leave the tab under its empty state; coming back to the tab loads again and hands over.
TEST_F(SwitchCardOrReplayTest, ComingBackToTheTabAfterFailedLoadsLoadsAgain)
{
    ASSERT_TRUE(sandbox().setCards(kSwitchOwner, kSwitchCards));
    server.script("GET", "/card/all/list", Answer::raw(502, "<html>Bad Gateway</html>"));
    server.script("GET", "/card/all/credit", Answer::raw(502, "<html>Bad Gateway</html>"));
    auto tabBar = launchedTabBar();
    ASSERT_TRUE(tabBar);
    auto screen = std::dynamic_pointer_cast<SwitchCardOrReplayViewController>(cardTabRoot(*tabBar));
    ASSERT_TRUE(screen) << "nothing handed over";
    EXPECT_TRUE(pageLoadView(*screen->view()));

    const auto lists = answered("/card/all/list");
    const auto products = answered("/card/all/credit");
    tabBar->setSelectedIndex(1);
    drain();
    EXPECT_EQ(requestsTo("/card/all/credit").size(), 1u) << "leaving the tab asks nothing";
    tabBar->setSelectedIndex(0);
    drain();
    ASSERT_TRUE(waitForAnswers("/card/all/list", lists + 1));
    ASSERT_TRUE(waitForAnswers("/card/all/credit", products + 1));
    drain();
    auto home = std::dynamic_pointer_cast<CardViewController>(cardTabRoot(*tabBar));
    ASSERT_TRUE(home) << "the cards arrived: the card home";
    EXPECT_EQ(cardIds(home->cards()), (std::vector<std::int64_t>{3, 4}));
}

// Pictures of the card tab after an offline start (the peer unreachable) and after coming back
// to it once the peer answers, in English and Chinese.
TEST_F(SwitchCardOrReplayTest, GalleryOfTheCardTabAfterAnOfflineStartAndARetry)
{
    ASSERT_TRUE(sandbox().setCards(kSwitchOwner, kSwitchCards));
    signIn();
    const int port = server.port();
    for (const char* language : {"en", "zh-Hans"}) {
        SCOPED_TRACE(language);
        Localized::manager().setLanguage(language);
        CardsManager::manager().cards.clear(); // nothing cached from the round before
        server.stop();
        launch();
        drain();
        auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
        ASSERT_TRUE(tabBar);
        ASSERT_TRUE(waitFor([&] {
            drain();
            auto screen = std::dynamic_pointer_cast<SwitchCardOrReplayViewController>(cardTabRoot(*tabBar));
            return screen && pageLoadView(*screen->view());
        }));
        galleryPicture(*keyWindow(), home(), std::string("card-tab-offline-start-") + language);

        ASSERT_GT(server.start(port), 0);
        tabBar->setSelectedIndex(1);
        drain();
        tabBar->setSelectedIndex(0);
        ASSERT_TRUE(waitFor([&] {
            drain();
            return std::dynamic_pointer_cast<CardViewController>(cardTabRoot(*tabBar)) != nullptr &&
                   HTTPClient::shared().requestsInFlight() == 0;
        }));
        drain();
        galleryPicture(*keyWindow(), home(), std::string("card-tab-after-retry-") + language);
    }
    Localized::manager().setLanguage("en");
}

TEST_F(SwitchCardOrReplayTest, AFailedCardRefreshUsesTheCachedCards)
{
    ASSERT_TRUE(sandbox().setCardProducts(kProducts));
    signIn();
    CardModel cached;
    cached.cardId = 9;
    CardsManager::manager().cards = {cached};
    // The first screen's load fails, and so does the card home's own refresh when it appears.
    server.script("GET", "/card/all/list", Answer::envelope(500, "down", "null"));
    server.script("GET", "/card/all/list", Answer::envelope(500, "down", "null"));
    auto tabBar = launchedTabBar();
    ASSERT_TRUE(tabBar);
    auto home = std::dynamic_pointer_cast<CardViewController>(cardTabRoot(*tabBar));
    ASSERT_TRUE(home);
    EXPECT_EQ(cardIds(home->cards()), std::vector<std::int64_t>{9});
}

// The peer answers neither until it has both requests: the screen sends them side by side.
TEST_F(SwitchCardOrReplayTest, BothLoadsRunAtOnce)
{
    ASSERT_TRUE(sandbox().setCards(kSwitchOwner, kSwitchCards));
    signIn();
    server.clearReceived();
    server.script("GET", "/card/all/list", Answer::envelope(200, "", kSwitchCards).held());
    server.script("GET", "/card/all/credit", Answer::envelope(200, "", kProducts).held());
    launch();
    drain();
    auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
    ASSERT_TRUE(tabBar);
    auto screen = std::dynamic_pointer_cast<SwitchCardOrReplayViewController>(cardTabRoot(*tabBar));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(ToastCenter::shared().toastActivityView(*screen->view()));
    ASSERT_TRUE(waitFor([&] {
        return !requestsTo("/card/all/list").empty() && !requestsTo("/card/all/credit").empty();
    })) << "both requests reach the peer before either is answered";
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers("/card/all/credit", 1));
    ASSERT_TRUE(waitForAnswers("/card/all/list", 1));
    drain();
    EXPECT_TRUE(std::dynamic_pointer_cast<CardViewController>(cardTabRoot(*tabBar)));
    EXPECT_FALSE(ToastCenter::shared().toastActivityView(*screen->view()));
}

// Released before the answers: neither a hand-over nor a toast, from it or from the answers.
TEST_F(SwitchCardOrReplayTest, AScreenGoneBeforeTheAnswersDoesNothing)
{
    signIn();
    server.script("GET", "/card/all/list", Answer::envelope(200, "", "[]").held());
    server.script("GET", "/card/all/credit", Answer::envelope(200, "", "[]").held());
    launch();
    drain();
    auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
    ASSERT_TRUE(tabBar);
    std::weak_ptr<UIViewController> screen = cardTabRoot(*tabBar);
    ASSERT_TRUE(waitFor([&] { return requestsTo("/card/all/credit").size() == 1; }));
    CardTypeModel offered;
    offered.name = "Offered";
    tabBar->changeToApply({offered});
    drain();
    EXPECT_TRUE(screen.expired());

    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers("/card/all/credit", 1));
    ASSERT_TRUE(waitForAnswers("/card/all/list", 1));
    drain();
    auto offer = std::dynamic_pointer_cast<ApplyCardViewController>(cardTabRoot(*tabBar));
    ASSERT_TRUE(offer) << "the tab stays as it was";
    EXPECT_EQ(offer->cardTypes.at(0).name, "Offered");
    EXPECT_TRUE(ToastCenter::shared().toasts().empty());
}

} // namespace

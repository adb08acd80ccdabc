// The signed-in app launched while its server cannot be reached, then the server started: what
// each tab root shows meanwhile, what the person is told, and the tabs filling in by themselves.
#include "app/account/UserManager.hpp"
#include "app/card/home/CardViewController.hpp"
#include "app/card/home/SwitchCardOrReplayViewController.hpp"
#include "app/network/ServerReach.hpp"
#include "app/resources/Localized.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/router/CommonTabType.hpp"
#include "app/tools/PageLoadView.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const std::string kOfflineOwner = "ann@example.com";

class OfflineStartTest : public ShellTest {
protected:
    // Signed in with a card and an asset in an earlier run; this run starts with the server down.
    std::shared_ptr<BaseTabBarController> launchedWithTheServerDown()
    {
        EXPECT_TRUE(sandbox().setCards(kOfflineOwner, R"([{"cardId":4,"cardAssetId":41,"balance":"2"}])"));
        EXPECT_TRUE(sandbox().setAssets(kOfflineOwner, R"([{"assetId":1,"balance":"7.5","currency":"USD","decimalPlaces":2}])"));
        signIn();
        restart(); // a new run: nothing of the last one in memory, the token in the user defaults
        port_ = server.port();
        server.stop();
        launch();
        settle();
        return std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
    }
    void serverComesBack()
    {
        ASSERT_GT(server.start(port_), 0);
        RunLoop::main().advance(ServerReach::retryInterval);
        ASSERT_TRUE(waitFor([] { return ServerReach::isReachable(); }));
        settle();
    }
    // Until nothing is in flight and the main queue is empty.
    void settle()
    {
        ASSERT_TRUE(waitFor([] {
            RunLoop::main().runUntilIdle();
            return HTTPClient::shared().requestsInFlight() == 0;
        }));
        drain();
    }
    void show(BaseTabBarController& tabBar, CommonTabType tab)
    {
        tabBar.setSelectedIndex(index(tab));
        settle();
    }
    static std::shared_ptr<UIViewController> tabRoot(const BaseTabBarController& tabBar, CommonTabType tab)
    {
        auto navigation =
            std::dynamic_pointer_cast<UINavigationController>(tabBar.viewControllers().at(static_cast<std::size_t>(index(tab))));
        return navigation ? navigation->viewControllers().front() : nullptr;
    }
    static std::vector<std::string> toldTexts()
    {
        std::vector<std::string> texts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            texts.push_back(toast.text);
        }
        return texts;
    }
    bool shows(const std::string& text) const { return findLabel(keyWindow(), text) != nullptr; }

    int port_ = 0;
};

TEST_F(OfflineStartTest, EachTabSaysTheServerCannotBeReachedOnceAndMakesNothingUp)
{
    auto tabBar = launchedWithTheServerDown();
    ASSERT_TRUE(tabBar);
    const std::string away = RS::server_Unreachable();

    auto first = std::dynamic_pointer_cast<SwitchCardOrReplayViewController>(tabRoot(*tabBar, CommonTabType::card));
    ASSERT_TRUE(first);
    const auto cover = pageLoadView(*first->view());
    ASSERT_TRUE(cover) << "an empty state, not a white page";
    EXPECT_EQ(cover->textLabel()->text(), away);

    show(*tabBar, CommonTabType::wallet);
    EXPECT_TRUE(shows(away)) << "in place of the balances";

    show(*tabBar, CommonTabType::profile);
    EXPECT_FALSE(shows("ID 0000"));
    EXPECT_FALSE(shows(RS::unsubmitted())) << "the identity status is not known";
    EXPECT_TRUE(shows(away));
    EXPECT_TRUE(shows(kOfflineOwner)) << "the e-mail of the last sign-in";

    // Many requests failed, from the launch and three tabs: one notice, and never "error".
    EXPECT_EQ(toldTexts(), std::vector<std::string>{away});
}

TEST_F(OfflineStartTest, EverythingFillsInByItselfWhenTheServerComesBack)
{
    auto tabBar = launchedWithTheServerDown();
    ASSERT_TRUE(tabBar);
    show(*tabBar, CommonTabType::profile);
    show(*tabBar, CommonTabType::wallet);

    serverComesBack();
    auto wallet = std::dynamic_pointer_cast<WalletViewController>(tabRoot(*tabBar, CommonTabType::wallet));
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->assetsViews().size(), 1u) << "the balances, without a tap";
    EXPECT_FALSE(shows(RS::server_Unreachable()));
    EXPECT_TRUE(std::dynamic_pointer_cast<CardViewController>(tabRoot(*tabBar, CommonTabType::card)))
        << "the card tab handed over to the card home";
    ASSERT_TRUE(UserManager::manager().user());
    show(*tabBar, CommonTabType::profile);
    EXPECT_TRUE(shows("ID " + std::to_string(UserManager::manager().user()->id)));
}

} // namespace

/*
 * Signs a user in against a seeded peer, opens the wallet tab and waits until it has settled, so
 * that a test starts from a quiet screen; its helpers then tap buttons by their picture and read
 * the navigation stack back as plain words. SetUp fills in the navigation controller that the
 * stack and tap helpers go through, so they can be used only after it has run to its end.
 */
#include "tests/app/wallet/WalletStackTest.hpp"

#include "app/shell/BaseTabBarController.hpp"
#include "app/shell/web/WebViewController.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/ScanViewController.hpp"
#include "app/wallet/TransferConfirmViewController.hpp"
#include "app/wallet/TransferViewController.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "platform/foundation/DispatchQueue.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

void WalletStackTest::SetUp()
{
    ShellTest::SetUp();
    // The peer's data is in place before the sign-in, so the very first loads already find it.
    ASSERT_TRUE(sandbox().setAssets(
        kAnn, R"([{"assetId":1,"balance":"100.5","currency":"USD","decimalPlaces":2,"defaultAsset":true},)"
              R"({"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":2}])"));
    sandbox().setNickname(kBob, "Bob");
    bobId = sandbox().accountId(kBob);
    ASSERT_TRUE(sandbox().setCardProducts(R"([{"id":9}])")); // the card tab hands over quietly
    // Switched on ahead of the sign-in and the launch, so that global work they start also waits
    // for runGlobalWork.
    DispatchQueue::setManualGlobalExecutionForTesting(true);
    signIn();
    launch();
    // The launch's requests must be over before the tab is tapped; the same wait further down then
    // covers what the tab itself loads.
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
    synthetic_touches::tap(tabBar->tabBar()->itemViews().at(1));
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    drain();
    navigation = std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(1));
    ToastCenter::shared().clearRecords();
}

std::shared_ptr<UIViewController> WalletStackTest::top() const
{
    return navigation->topViewController();
}

std::vector<std::string> WalletStackTest::stack() const
{
    std::vector<std::string> kinds;
    for (const auto& screen : navigation->viewControllers()) {
        // The casts are tried in this order and the first match names the screen, so a class
        // derived from one listed here gets its parent's word unless it is tested before it.
        kinds.push_back(std::dynamic_pointer_cast<WalletViewController>(screen)           ? "wallet"
                        : std::dynamic_pointer_cast<TransferViewController>(screen)        ? "payee"
                        : std::dynamic_pointer_cast<TransferConfirmViewController>(screen) ? "confirm"
                        : std::dynamic_pointer_cast<ResultViewController>(screen)          ? "result"
                        : std::dynamic_pointer_cast<ScanViewController>(screen)            ? "scanner"
                        : std::dynamic_pointer_cast<WebViewController>(screen)             ? "web"
                                                                                           : "other");
    }
    return kinds;
}

void WalletStackTest::tapImage(const std::string& name)
{
    const auto named = [&](const UIButton& button) {
        const auto image = button.image(UIControlState::normal);
        return image && image->name() == name;
    };
    // The screen is searched before the bar, so a picture shown in both is tapped on the screen.
    // If neither has it, the failed assertion below leaves this helper only, and the calling test
    // goes on.
    auto button = find<UIButton>(top()->view(), named);
    if (!button) {
        button = find<UIButton>(navigation->navigationBar(), named);
    }
    ASSERT_TRUE(synthetic_touches::tap(button)) << name;
    drain();
}

void WalletStackTest::runGlobalWork()
{
    DispatchQueue::runPendingGlobalWorkForTesting();
    // Drained after the global work, so that whatever it hands back is handled before the test
    // looks.
    drain();
}

// Withdrawing USDT to an outside address as the demo account: the address, the network sheet,
// the amount with its fee, the e-mail code (the device cannot run the biometric check), the
// result page and the wallet after it; the withdraw read back from the peer.
#include "app/launcher/LocalServer.hpp"
#include "app/resources/R.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/wallet/CryptoWithdrawViewController.hpp"
#include "devserver/service/Sandbox.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIApplication.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "tests/journeys/AccountJourney.hpp"
#include "tests/journeys/WalletTiles.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Drives the USDT withdraw page through taps and typing, then checks the outcome on the screen and
// in the sandbox peer's own books. The fixture adds two helpers: one finds the live page object,
// the other measures its layout. One test completes a withdrawal and compares the wallet tile and
// peer balance with figures taken beforehand; the other enters an amount that cannot be withdrawn,
// once per language. Steps depend on their order, since each tap acts on the page the previous one
// left.
class CryptoWithdrawJourney : public AccountJourney {
protected:
    // Walks from the window's root to the selected tab and then to the top of its navigation
    // stack. A failed cast on the way gives null, so the result is null whenever another page is
    // on top.
    static std::shared_ptr<CryptoWithdrawViewController> withdrawPage()
    {
        auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(UIApplication::shared().keyWindow()->rootViewController());
        auto tab = tabBar ? std::dynamic_pointer_cast<UINavigationController>(tabBar->selectedViewController()) : nullptr;
        return tab ? std::dynamic_pointer_cast<CryptoWithdrawViewController>(tab->topViewController()) : nullptr;
    }
    // The page's last line, the tip, lies whole above the fixed bar on the page as it is first shown.
    static void expectTheTipAboveTheBar()
    {
        auto page = withdrawPage();
        ASSERT_TRUE(page);
        // The texts come from RS, so the same lookup works in whichever language the app is
        // showing.
        auto tip = findLabel(page->view(), RS::withdraw_USDT_Tip());
        auto button = findButton(page->view(), RS::withdraw());
        ASSERT_TRUE(tip);
        ASSERT_TRUE(button);
        // Both frames are in window coordinates because the label and the bar have different
        // parents. The button's superview is taken as the bar; a tip ending exactly where the bar
        // starts still passes.
        EXPECT_LE(frameInWindow(*tip).maxY(), frameInWindow(*button->superview()).minY())
            << "the tip under the bar in " << RS::withdraw();
    }
};

TEST_F(CryptoWithdrawJourney, WithdrawUSDTOverERC20BehindTheEmailCode)
{
    const std::string email = localServerDemoEmail();
    auto& sandbox = server->sandbox();
    // Read before any step moves money, so the check at the end is a difference and not a fixed
    // balance.
    const auto usdtBefore = Decimal::fromString(*sandbox.assetBalance(email, "USDT"));

    ASSERT_TRUE(journey->tap("Get Started"));
    ASSERT_NO_FATAL_FAILURE(signIn(email, localServerDemoPassword()));
    ASSERT_TRUE(journey->tap("Wallet"));
    const std::string tileBefore = walletTile("USDT");
    ASSERT_TRUE(journey->tap("USDT"));
    ASSERT_TRUE(journey->tap("Withdraw")); // the asset's detail page
    EXPECT_TRUE(journey->shows("Withdraw USDT")) << journey->describe();

    ASSERT_TRUE(journey->type("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed", "Select your address"));
    EXPECT_TRUE(journey->shows("TRC20")) << "the first network; " << journey->describe();
    // ERC20 replaces the network offered first, so the peer's record at the end proves that the
    // choice was carried through.
    ASSERT_TRUE(journey->tap("TRC20"));
    EXPECT_TRUE(journey->shows("ERC20")) << journey->describe();
    ASSERT_TRUE(journey->tap("ERC20"));
    ASSERT_TRUE(journey->tap("Confirm"));
    EXPECT_TRUE(journey->shows("ERC20")) << journey->describe();

    ASSERT_TRUE(journey->type("20", "Amount"));
    // Done is not sure to be on screen after typing, and tapping it unconditionally would fail the
    // test when it is absent.
    if (journey->shows("Done")) {
        ASSERT_TRUE(journey->tap("Done"));
    }
    // The fee comes out of the amount entered: 20 - 0.06 = 19.94 is received, while the wallet
    // loses the full 20.
    EXPECT_TRUE(journey->shows("0.06 USDT")) << journey->describe();
    EXPECT_TRUE(journey->shows("19.94 USDT")) << journey->describe();

    ASSERT_TRUE(journey->tap("Withdraw"));
    EXPECT_TRUE(journey->saw("Face ID is not supported on this device")) << journey->describe();
    // The code is read only after Withdraw has been tapped, because that step brings up the
    // request for it.
    ASSERT_NO_FATAL_FAILURE(continueWithCode(code(email)));
    EXPECT_TRUE(journey->shows("Withdraw has been successful")) << journey->describe();

    ASSERT_TRUE(journey->tap("Confirm"));
    if (!journey->shows("Wallet")) {
        ASSERT_TRUE(journey->back());
    }
    // Compared as decimals, so a different number of trailing zeros in the tile's text would not
    // matter.
    EXPECT_EQ(Decimal::fromString(walletTile("USDT")), Decimal::fromString(tileBefore) - Decimal::fromString("20"))
        << journey->describe();

    EXPECT_EQ(Decimal::fromString(*sandbox.assetBalance(email, "USDT")), usdtBefore - Decimal::fromString("20"));
    const auto withdraws = nlohmann::json::parse(sandbox.cryptoWithdraws(email));
    // Exactly one record means the account began with no withdrawals and the steps above sent just
    // one.
    ASSERT_EQ(withdraws.size(), 1u);
    EXPECT_EQ(withdraws[0]["address"], "0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
    EXPECT_EQ(withdraws[0]["network"], "ERC20");
    EXPECT_EQ(withdraws[0]["receiveAmount"], "19.94");
    EXPECT_EQ(sandbox.conservationProblems(), std::vector<std::string>{});
}

// The page in English and in Chinese: on first display the tip stands whole above the bar; an
// amount above the balance says why under the field and shows no receive figure.
TEST_F(CryptoWithdrawJourney, TheUSDTWithdrawPageInEnglishAndInChinese)
{
    const std::string email = localServerDemoEmail();
    const std::string balance = Decimal::fromString(*server->sandbox().assetBalance(email, "USDT")).stringValue();
    // Built from the current balance so that it exceeds it whatever that is: 58.75 gives 158.75.
    const std::string above = (Decimal::fromString(balance) + Decimal::fromString("100")).stringValue();
    ASSERT_NO_FATAL_FAILURE(signInAsTheDemoAccount());
    // English runs first on the page as signed in; the second pass switches the language within
    // the same session.
    for (const bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "zh-Hans" : "en");
        if (chinese) {
            ASSERT_NO_FATAL_FAILURE(switchToChinese());
            ASSERT_TRUE(journey->back());
        }
        ASSERT_TRUE(journey->tap(RS::wallet()));
        ASSERT_TRUE(journey->tap("USDT"));
        ASSERT_TRUE(journey->tap(RS::withdraw())) << journey->describe(); // the asset's detail page
        ASSERT_TRUE(journey->shows(RS::withdraw_USDT_Tip())) << journey->describe();
        ASSERT_TRUE(journey->snapshot("the withdraw page as first shown"));
        // Measured before anything is typed, while the page is still as first displayed.
        expectTheTipAboveTheBar();

        // The field is found by its hint, which contains the balance, so this step also fails if
        // the page shows a different available amount.
        ASSERT_TRUE(journey->type(above, RS::available_Amount(balance + " USDT")));
        if (journey->shows("Done")) {
            ASSERT_TRUE(journey->tap("Done"));
        }
        EXPECT_TRUE(journey->shows(RS::amount_Over_Available(balance + " USDT"))) << journey->describe();
        EXPECT_TRUE(journey->shows("--")) << "no receive figure; " << journey->describe();
        ASSERT_TRUE(journey->snapshot("an amount above the balance"));
        // Two steps back, from the withdraw page to the asset's page and then to the wallet tab,
        // so the next pass does not start deep in this one's pages.
        ASSERT_TRUE(journey->back());
        ASSERT_TRUE(journey->back());
    }
}

} // namespace

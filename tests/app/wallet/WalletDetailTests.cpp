// The asset detail page and the receive-code screen, opened from the wallet tab inside the real
// tab bar against the server peer: what each shows, where each control leads (with what), the
// page's geometry on two phones, and the navigation bar's title colour around the receive-code
// screen.
#include "app/account/UserManager.hpp"
#include "app/base/ImageTextView.hpp"
#include "app/card/funding/CardDepositViewController.hpp"
#include "app/card/model/CardResponseModel.hpp"
#include "app/network/API.hpp"
#include "app/shell/BaseTabBarController.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/CodeView.hpp"
#include "app/wallet/CodeViewController.hpp"
#include "app/wallet/TransferViewController.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletDetailBalanceView.hpp"
#include "app/wallet/WalletDetailViewController.hpp"
#include "app/wallet/WalletEntries.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "platform/foundation/Decimal.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/UINavigationBar.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controllers/UITabBar.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/CALayer.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/testing/FixedTextMeasurer.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "platform/ui/text/TextMeasurer.hpp"
#include "tests/app/shell/ShellTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

const char* const kDetailOwner = "ann@example.com";

// Opens the wallet and its detail page inside the launched tab bar and hands the page to the test.
// showWallet() must run before bar() or barTitleColor(), for it fills the two members that they
// and the tests read; openDetail() runs it first. Both can follow restart(), since they fetch the
// screens anew.
class WalletDetailTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Set before the app is launched, so its first load already has them. One asset of each
        // type is held because the detail page offers different controls for them: the crypto
        // asset has Deposit and Withdraw, the fiat one Pay/Collect and no Withdraw.
        ASSERT_TRUE(sandbox().setAssets(
            kDetailOwner,
            R"([{"assetId":1,"balance":"1234.5","currency":"USD","decimalPlaces":2,"defaultAsset":true,"type":"FIAT_CURRENCY"},)"
            R"({"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":6,"type":"CRYPTO_CURRENCY"}])"));
    }

    // Signed in, the wallet tab shown with its assets loaded.
    void showWallet()
    {
        if (!UserManager::isLogin()) {
            signIn();
        }
        launch();
        // The launch sends requests of its own. They are let finish before the count of
        // /asset/list is taken, or one of them could pass for the reload that the tab's tap sets
        // off.
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        auto tabBar = std::dynamic_pointer_cast<BaseTabBarController>(rootScreen());
        navigation_ = std::dynamic_pointer_cast<UINavigationController>(tabBar->viewControllers().at(1));
        wallet_ = std::dynamic_pointer_cast<WalletViewController>(navigation_->viewControllers().front());
        // Touches are placed by frames, so the layout has to be current before the tap, and once
        // more after the answer, when the tiles have been built.
        keyWindow()->layoutIfNeeded();
        const auto before = answered("/asset/list");
        synthetic_touches::tap(tabBar->tabBar()->itemViews().at(1));
        EXPECT_TRUE(waitForAnswers("/asset/list", before + 1));
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        keyWindow()->layoutIfNeeded();
    }

    // Taps the tile of the currency; the detail page on top.
    std::shared_ptr<WalletDetailViewController> openDetail(const std::string& currency)
    {
        showWallet();
        // Cleared after the wallet has loaded, so what is received from here on belongs to the
        // detail page.
        server.clearReceived();
        // With no tile of that currency nothing is tapped, the wallet stays on top and the cast
        // below gives null, which callers assert on.
        for (const auto& tile : wallet_->assetsViews()) {
            if (tile->titleView()->textL()->text() == currency) {
                synthetic_touches::tap(tile);
            }
        }
        drain();
        keyWindow()->layoutIfNeeded();
        return std::dynamic_pointer_cast<WalletDetailViewController>(navigation_->topViewController());
    }

    static std::vector<std::string> buttonTitles(const WalletDetailViewController& detail)
    {
        std::vector<std::string> titles;
        for (const auto& button : detail.buttons()) {
            titles.push_back(button->titleLabel()->text().value_or(""));
        }
        return titles;
    }

    std::shared_ptr<UINavigationBar> bar() const { return navigation_->navigationBar(); }
    UIColor barTitleColor() const
    {
        // A new colour may still be waiting for a layout pass, so the pass is carried out before
        // the label is read. The bar is one for the whole stack, which is why one screen's colour
        // can reach the next.
        bar()->layoutIfNeeded();
        return bar()->titleLabel()->textColor();
    }

    std::shared_ptr<UINavigationController> navigation_;
    std::shared_ptr<WalletViewController> wallet_;
};

// Each tile opens its asset; the page's controls lead where they should, with the page's asset
// or with nothing, and the page itself asks the server only for the balances.
TEST_F(WalletDetailTest, TheTileOpensItsAssetAndEachControlLeadsWithTheRightAsset)
{
    struct Case {
        std::string currency;
        std::string balance;
        std::string panelButton;
        std::vector<std::string> operations;
        std::vector<std::string> panelOpens; // what the panel button opened
    };
    const std::vector<Case> cases{
        {"USDT", "250.13", "Deposit", {"To Cards", "Exchange", "Withdraw"}, {"deposit USDT"}},
        {"USD", "1234.5", "Pay/Collect", {"To Cards", "Exchange"}, {"scan"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency);
        restart();
        // Each round has a list of its own and the openers capture it by reference, so they are
        // set again in each round to write to the list now in use.
        std::vector<std::string> opened;
        auto& openers = walletOpeners();
        openers.cryptoDeposit = [&](const AssetBalanceModel& asset) { opened.push_back("deposit " + asset.currency); };
        openers.scan = [&] { opened.push_back("scan"); };
        openers.exchange = [&] { opened.push_back("exchange"); };
        openers.cryptoWithdraw = [&](const AssetBalanceModel& asset) { opened.push_back("withdraw " + asset.currency); };
        openers.records = [&](const std::optional<AssetBalanceModel>& asset) {
            opened.push_back("records " + (asset ? asset->currency : "none"));
        };

        auto detail = openDetail(c.currency);
        ASSERT_TRUE(detail) << "the detail page on top";
        auto title = std::dynamic_pointer_cast<ImageTextView>(detail->navigationItem()->titleView());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->textL()->text(), c.currency);
        EXPECT_EQ(detail->amountView()->amountView()->textL()->text(), c.balance) << "as the model holds it";
        EXPECT_EQ(detail->amountView()->depositButton()->titleLabel()->text(), c.panelButton);
        EXPECT_EQ(buttonTitles(*detail), c.operations);
        for (const auto& button : detail->buttons()) {
            EXPECT_EQ(button->frame().origin.y, detail->buttons().front()->frame().origin.y) << "one row";
        }

        synthetic_touches::tap(detail->amountView()->depositButton());
        EXPECT_EQ(opened, c.panelOpens);
        opened.clear();
        ASSERT_TRUE(synthetic_touches::tap(bar()->viewForItem(*detail->navigationItem()->rightBarButtonItem())));
        for (const auto& operation : c.operations) {
            // To Cards pushes a real page instead of calling a replaced opener, and would cover
            // the buttons still to be tapped, so it is left for the end.
            if (operation != "To Cards") {
                synthetic_touches::tap(findButton(detail->buttonContainer(), operation));
            }
        }
        // The order is that of the taps: the bar item first, then the operations without To Cards.
        // Three operations mean the crypto asset, so the withdrawal is expected for USDT and not
        // for USD.
        std::vector<std::string> expected{"records " + c.currency, "exchange"};
        if (c.operations.size() == 3) {
            expected.push_back("withdraw " + c.currency);
        }
        EXPECT_EQ(opened, expected);
        // The page's own reload of the balances: counted once the peer has it and it is answered.
        EXPECT_TRUE(waitFor([&] { return !receivedPaths().empty() && HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        EXPECT_EQ(receivedPaths(), std::vector<std::string>{"/asset/list"})
            << "the page asks only for the balances, as it appears";

        synthetic_touches::tap(findButton(detail->buttonContainer(), "To Cards"));
        drain();
        auto deposit = std::dynamic_pointer_cast<CardDepositViewController>(navigation_->topViewController());
        ASSERT_TRUE(deposit) << "To Cards pushes the card deposit page";
        EXPECT_FALSE(deposit->card()) << "with no card set";
    }
}

// The security badge beside "Balance" is drawn whole in its 110 x 24 box, in the picture's own
// proportions, not squashed into the box's.
TEST_F(WalletDetailTest, TheSecurityBadgeKeepsItsProportionsInItsWideBox)
{
    auto detail = openDetail("USDT");
    ASSERT_TRUE(detail);
    detail->view()->layoutIfNeeded();
    auto badge = find<UIImageView>(detail->amountView(), [](const UIImageView& view) {
        return view.image() && view.image()->name() == "icon_wallet_detail_security";
    });
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->bounds().size, (CGSize{110, 24}));
    const CGSize picture = badge->image()->size();
    // Works out where the picture lands in the box under the badge's own content mode. Stretched
    // to the box it would come out at 110 / 24, about 4.58 wide to one high, whatever the
    // picture's size.
    const CGRect drawn = contentModeRect(badge->contentMode, picture, badge->bounds());
    EXPECT_NEAR(drawn.width() / drawn.height(), picture.width / picture.height, 0.001);
    EXPECT_LE(drawn.height(), 24);
    EXPECT_GE(drawn.minX(), 0);
}

// On phones 375 and 320 points wide, with text of fixed metrics: the operation buttons spread
// across the panel, three to a row, the panel as high as its row, both shadows of this layout.
// A later asset reaches only the balance panel.
TEST_F(WalletDetailTest, TheOperationPanelIsPlacedByTheScreensWidthAndALaterAssetOnlyReachesTheBalance)
{
    const auto near = [](CGFloat a, CGFloat b) { return std::abs(a - b) < 0.01; };
    // The expected x values follow from the width: the first is 24, the last is the width less 134
    // and the middle one lies halfway between. For 375 that gives 241 and (24 + 241) / 2 = 132.5,
    // for 320 it gives 186 and 105.
    for (const auto& [profile, xs] : std::vector<std::pair<DeviceProfile, std::vector<CGFloat>>>{
             {DeviceProfile::notchedPhone(), {24, 132.5, 241}}, {DeviceProfile::smallPhone(), {24, 105, 186}}}) {
        SCOPED_TRACE(profile.screenWidth);
        restart();
        // Both are set after the restart and before the page is opened, so that the page is laid
        // out with this width and these metrics from the start.
        DeviceProfile::set(profile);
        TextMeasurer::setCurrent(std::make_shared<FixedTextMeasurer>());
        auto detail = openDetail("USDT");
        ASSERT_TRUE(detail);
        // A button is 50 points plus one line of 14-point title high; the panel then adds 54 above
        // the row and 24 below it.
        const CGFloat h = 50 + FixedTextMeasurer::lineHeight(14);
        ASSERT_EQ(detail->buttons().size(), xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const auto& button = detail->buttons()[i];
            EXPECT_TRUE(near(button->frame().origin.x, xs[i])) << i << ": " << button->frame().origin.x;
            EXPECT_TRUE(near(button->frame().origin.y, 54));
            EXPECT_GT(button->titleLabel()->frame().origin.y, button->imageView()->frame().maxY()) << "title under image";
        }
        const auto& panel = detail->buttonContainer();
        EXPECT_TRUE(near(panel->frame().size.height, 54 + h + 24));
        EXPECT_TRUE(near(panel->frame().origin.y, detail->amountView()->frame().maxY() + 16));
        // A shadow path does not follow the bounds by itself, so one left over from an earlier
        // layout would differ here.
        EXPECT_EQ(panel->layer()->shadowPath, CGPath::rect(panel->bounds()));
        EXPECT_EQ(detail->amountView()->layer()->shadowPath, CGPath::rect(detail->amountView()->bounds()));
    }

    auto detail = std::dynamic_pointer_cast<WalletDetailViewController>(navigation_->topViewController());
    AssetBalanceModel fiat;
    fiat.currency = "EUR";
    fiat.balance = "9";
    // The page left open by the last round is used on. The new asset reaches the balance and the
    // panel's button, 9 and Pay/Collect, while the title and the operations stay those of USDT.
    detail->setAsset(fiat);
    EXPECT_EQ(detail->amountView()->amountView()->textL()->text(), "9");
    EXPECT_EQ(detail->amountView()->depositButton()->titleLabel()->text(), "Pay/Collect");
    EXPECT_EQ(std::dynamic_pointer_cast<ImageTextView>(detail->navigationItem()->titleView())->textL()->text(), "USDT");
    EXPECT_EQ(buttonTitles(*detail), (std::vector<std::string>{"To Cards", "Exchange", "Withdraw"}));
    detail->setAsset(std::nullopt);
    EXPECT_EQ(detail->amountView()->amountView()->textL()->text(), "9") << "no asset changes nothing";
}

// "QR Code" opens the receive-code screen: the card and the "Transfer" row on the theme colour,
// a white title; the row pushes the payee step, whose title keeps its own colour, and each
// screen gets its own title colour back on the way down.
// The page left under a money operation shows the new balance when it comes back: the request
// layer's success of the operation reloads the asset cache, which the page follows.
TEST_F(WalletDetailTest, AMoneyOperationLeavesThePageWithTheNewBalance)
{
    // At a rate of 1 the exchange of 50 takes 250.13 to 200.13 USDT, the figure waited for below.
    ASSERT_TRUE(sandbox().setCurrencyRates(R"([{"currencyFrom":"USDT","currencyTo":"USD","value":"1"}])"));
    auto detail = openDetail("USDT");
    ASSERT_TRUE(detail);
    // A bare screen covers the page, so the new balance has to reach it while it is not on top.
    auto above = make<UIViewController>();
    navigation_->pushViewController(above, false);
    drain();
    // 0 means not answered yet: the callback writes the code, and the wait ends on any other
    // value, a refusal included, which the check for 200 then tells apart.
    std::int64_t code = 0;
    API::exchangeCovert(2, "50", 1).apiRequest<CardResponseModel>(
        [&](const APIModel<CardResponseModel>&, std::int64_t answer, const std::string&) { code = answer; });
    ASSERT_TRUE(waitFor([&] { return code != 0; }));
    ASSERT_EQ(code, 200);
    // The balances are compared as numbers, so "200.13" and "200.130" count as equal. The cached
    // asset is tested first because it is read through right after.
    ASSERT_TRUE(waitFor([] { return AssetsManager::cached(2) && Decimal::fromString(AssetsManager::cached(2)->balance) ==
                                                                     Decimal::fromString("200.13"); }))
        << "the assets are loaded again after the exchange";
    navigation_->popViewController(false);
    drain();
    EXPECT_EQ(detail->amountView()->amountView()->textL()->text(), AssetsManager::cached(2)->balance);
    EXPECT_EQ(detail->asset()->balance, AssetsManager::cached(2)->balance);
}

TEST_F(WalletDetailTest, TheReceiveCodeScreenWhitensTheTitleOnlyWhileItIsOnTop)
{
    showWallet();
    // The wallet's own colour is kept as the measure for what follows: white on the receive-code
    // screen, and this one again on the payee step and back at the wallet.
    const auto walletTitle = barTitleColor();
    ASSERT_EQ(walletTitle, Color::text());
    synthetic_touches::tap(wallet_->qrcodeButton());
    drain();
    auto code = std::dynamic_pointer_cast<CodeViewController>(navigation_->topViewController());
    ASSERT_TRUE(code);
    keyWindow()->layoutIfNeeded();
    EXPECT_EQ(bar()->titleLabel()->text(), "Receive Code");
    EXPECT_EQ(barTitleColor(), UIColor::white());
    EXPECT_EQ(bar()->standardAppearance().backgroundColor, Color::theme());
    EXPECT_TRUE(findLabel(code->codeView(), "Scan it and pay me"));
    EXPECT_TRUE(findLabel(code->sendView(), "Transfer"));
    // The height is 36 + card + 16 + 74 + 24, so it grows with the card. The content sits in the
    // table's header, and the table itself has no rows.
    EXPECT_NEAR(code->tableHeaderView->frame().size.height, 36 + code->codeView()->frame().size.height + 16 + 74 + 24,
                0.01);
    EXPECT_EQ(code->table()->numberOfRows(0), 0);

    synthetic_touches::tap(code->sendView());
    drain();
    ASSERT_TRUE(std::dynamic_pointer_cast<TransferViewController>(navigation_->topViewController()));
    EXPECT_EQ(barTitleColor(), walletTitle) << "the payee step's title is legible on its white bar";

    navigation_->popViewController(false);
    drain();
    EXPECT_EQ(navigation_->topViewController(), code);
    // Coming back is a second appearance of the same screen, so the white title and the theme
    // background have to be applied again and not once at creation.
    EXPECT_EQ(barTitleColor(), UIColor::white());
    EXPECT_EQ(bar()->standardAppearance().backgroundColor, Color::theme());

    synthetic_touches::tap(bar()->viewForItem(*code->navigationItem()->leftBarButtonItem()));
    drain();
    EXPECT_EQ(navigation_->topViewController(), wallet_);
    EXPECT_EQ(barTitleColor(), walletTitle);
}

} // namespace

// The USDT deposit page in the launched app against the server peer: opened from the wallet
// tab's Deposit and from the asset's detail page, the first network on its card, the network
// sheet, the copy rows, and what a failed, empty or late answer leaves.
#include "app/base/ImageTextView.hpp"
#include "app/base/view/EdgeLabel.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/BasePopupViewGroup.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/copy/TitleValueCopyView.hpp"
#include "app/wallet/CryptoDepositViewController.hpp"
#include "app/wallet/USDTWithdrawSelectNetworkSheet.hpp"
#include "app/wallet/WalletAssetView.hpp"
#include "app/wallet/WalletDetailBalanceView.hpp"
#include "app/wallet/WalletDetailViewController.hpp"
#include "app/wallet/WalletViewController.hpp"
#include "platform/device/UIPasteboard.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/graphics/QRCodeDetector.hpp"
#include "platform/net/HTTPClient.hpp"
#include "platform/ui/controllers/ToastCenter.hpp"
#include "platform/ui/controllers/UINavigationController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/core/UIWindow.hpp"
#include "platform/ui/lists/UITableView.hpp"
#include "platform/ui/lists/UITableViewCell.hpp"
#include "platform/ui/testing/ListDrivers.hpp"
#include "platform/ui/testing/SyntheticTouches.hpp"
#include "tests/app/wallet/WalletStackTest.hpp"
#include "tests/support/ui/ViewQueries.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const char* const kInfo = "/crypto/usdt/depositInfo";
const char* const kNetworks = R"([{"address":"ADDR-TRC-0001","network":"TRC20"},)"
                              R"({"address":"ADDR-ERC-0002","network":"ERC20"},)"
                              R"({"address":"ADDR-BEP-0003","network":"BEP20"}])";

// Ann's USDT is a crypto asset with its icon; the wallet tab has loaded it.
class CryptoDepositTest : public WalletStackTest {
protected:
    void SetUp() override
    {
        WalletStackTest::SetUp();
        ASSERT_TRUE(sandbox().setAssets(
            kAnn, R"([{"assetId":1,"balance":"100.5","currency":"USD","decimalPlaces":2,"defaultAsset":true},)"
                  R"({"assetId":2,"balance":"250.13","currency":"USDT","decimalPlaces":6,"type":"CRYPTO_CURRENCY",)"
                  R"("icon":"/files/assets/USDT.png"}])"));
        navigation->pushViewController(make<UIViewController>(), false); // coming back reloads the wallet
        drain();
        navigation->popViewController(false);
        ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
    }

    // The wallet on top, once the reload it makes each time it appears has landed: it then
    // builds its header, buttons and tiles anew, so a finger that went down earlier could miss.
    std::shared_ptr<WalletViewController> settledWallet()
    {
        EXPECT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
        drain();
        return std::dynamic_pointer_cast<WalletViewController>(top());
    }
    // The ways to the page a person has: the wallet tab's Deposit, and the USDT tile's detail
    // page with its panel button.
    void openFromWallet()
    {
        auto wallet = settledWallet();
        ASSERT_TRUE(wallet);
        ASSERT_TRUE(synthetic_touches::tap(findButton(wallet->buttonContainer(), "Deposit")));
        drain();
    }
    void openFromDetail()
    {
        auto wallet = settledWallet();
        ASSERT_TRUE(wallet);
        for (const auto& tile : wallet->assetsViews()) {
            if (tile->titleView()->textL()->text() == "USDT") {
                synthetic_touches::tap(tile);
            }
        }
        drain();
        auto detail = std::dynamic_pointer_cast<WalletDetailViewController>(top());
        ASSERT_TRUE(detail) << "the detail page on top";
        keyWindow()->layoutIfNeeded();
        ASSERT_TRUE(synthetic_touches::tap(detail->amountView()->depositButton()));
        drain();
    }
    std::shared_ptr<CryptoDepositViewController> page() const
    {
        return std::dynamic_pointer_cast<CryptoDepositViewController>(top());
    }
    // Waits until the app has handled one more answer of the networks than `before`.
    void awaitAnswer(std::size_t before)
    {
        ASSERT_TRUE(waitForAnswers(kInfo, before + 1));
        drain();
    }
    static std::string text(const std::shared_ptr<UILabel>& label) { return label->text().value_or(""); }
    // What the card shows: title line, QR text ("" without a picture, "unreadable" when zbar
    // finds no code), address and network.
    std::vector<std::string> card() const
    {
        auto shown = page();
        std::string code;
        if (auto image = shown->codeImageView()->image()) {
            const auto found = graphics::detectQRCodes(*image).value_or(std::vector<QRCodeFeature>{});
            code = found.size() == 1 ? found[0].messageString.value_or("") : "unreadable";
        }
        return {text(shown->titleView()->textL()), code, text(shown->rechargeAddressView()->valueLabel()),
                text(shown->mainNetworkView()->valueLabel())};
    }
    static std::shared_ptr<USDTWithdrawSelectNetworkSheet> sheet()
    {
        auto queue = BasePopupViewGroup::shared().views();
        return queue.empty() || !queue.front()->window()
                   ? nullptr
                   : std::dynamic_pointer_cast<USDTWithdrawSelectNetworkSheet>(queue.front());
    }
    void tapNetworkRow()
    {
        ASSERT_TRUE(synthetic_touches::tap(page()->mainNetworkView()->valueLabel()));
        drain();
    }
    // The sheet's rows as "network / second line", and the rows with the check mark.
    static std::vector<std::string> sheetRows()
    {
        std::vector<std::string> rows;
        auto table = find<UITableView>(sheet());
        for (int row = 0; table && row < table->numberOfRows(0); ++row) {
            std::shared_ptr<UIView> cell = table->cellForRow({.section = 0, .row = row});
            std::vector<std::string> lines;
            for (const auto& label : findAll<UILabel>(cell)) {
                lines.push_back(text(label));
            }
            const bool marked = find<UIImageView>(cell, [](const UIImageView& v) {
                return v.image() && v.image()->name() == "icon_checkmark";
            }) != nullptr;
            rows.push_back((marked ? "* " : "") + (lines.size() >= 2 ? lines[0] + " / " + lines[1] : "?"));
        }
        return rows;
    }
    void pickRowAndConfirm(std::optional<int> row)
    {
        ASSERT_TRUE(sheet());
        if (row) {
            list_drivers::tapRow(find<UITableView>(sheet()), {.section = 0, .row = *row});
            drain();
        }
        ASSERT_TRUE(synthetic_touches::tap(findButton(sheet(), "Confirm")));
        drain();
        RunLoop::main().advance(1);
        drain();
    }
    static bool loading(const std::shared_ptr<UIView>& view) { return ToastCenter::shared().toastActivityView(*view) != nullptr; }
};

// Both entries a person has open the page with the asset, so the title and the card are
// there; the sheet opens on the network on display, and the copy buttons copy what is shown.
TEST_F(CryptoDepositTest, BothEntriesShowTheFirstNetworkAndTheSheetKeepsTheOneOnDisplay)
{
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"wallet tab", [this] { openFromWallet(); }},
        {"detail page", [this] { openFromDetail(); }},
    };
    for (const auto& [entry, open] : entries) {
        SCOPED_TRACE(entry);
        server.clearReceived();
        const auto before = answered(kInfo);
        server.script("GET", kInfo, Answer::envelope(200, "", kNetworks).held());
        ASSERT_NO_FATAL_FAILURE(open());
        auto shown = page();
        ASSERT_TRUE(shown);
        ASSERT_TRUE(shown->asset);
        EXPECT_EQ(shown->asset->currency, "USDT");
        EXPECT_EQ(shown->title(), "USDT-Deposit");
        EXPECT_TRUE(loading(shown->view()));
        EXPECT_EQ(card(), (std::vector<std::string>{"", "", "", ""}));
        tapNetworkRow();
        EXPECT_FALSE(sheet()) << "no list yet: no sheet";

        ASSERT_TRUE(waitFor([&] { return requestsTo(kInfo).size() == 1; }));
        server.releaseHeld();
        awaitAnswer(before);
        EXPECT_FALSE(loading(shown->view()));
        EXPECT_EQ(card(), (std::vector<std::string>{"USDT(TRC20)", "ADDR-TRC-0001", "ADDR-TRC-0001", "TRC20"}));
        EXPECT_TRUE(waitFor([&] {
            runGlobalWork();
            return shown->titleView()->imageView()->image() != nullptr;
        })) << "the asset's icon";

        tapNetworkRow();
        EXPECT_EQ(sheetRows(), (std::vector<std::string>{"* TRC20 / ADDR-TRC-0001", "ERC20 / ADDR-ERC-0002",
                                                         "BEP20 / ADDR-BEP-0003"}));
        pickRowAndConfirm(2);
        EXPECT_FALSE(sheet());
        EXPECT_EQ(card(), (std::vector<std::string>{"USDT(BEP20)", "ADDR-BEP-0003", "ADDR-BEP-0003", "BEP20"}));

        tapNetworkRow();
        EXPECT_EQ(sheetRows(), (std::vector<std::string>{"TRC20 / ADDR-TRC-0001", "ERC20 / ADDR-ERC-0002",
                                                         "* BEP20 / ADDR-BEP-0003"}));
        pickRowAndConfirm(std::nullopt);
        EXPECT_EQ(card(), (std::vector<std::string>{"USDT(BEP20)", "ADDR-BEP-0003", "ADDR-BEP-0003", "BEP20"}))
            << "Confirm without a tap keeps the network on display";

        const auto toastsBefore = ToastCenter::shared().toasts().size();
        for (const auto& [row, copied] : {std::pair{shown->rechargeAddressView(), "ADDR-BEP-0003"},
                                          std::pair{shown->mainNetworkView(), "BEP20"}}) {
            ASSERT_TRUE(synthetic_touches::tap(row->copyButton()));
            drain();
            EXPECT_EQ(UIPasteboard::general().string(), copied);
        }
        EXPECT_FALSE(sheet()) << "the network row's copy button copies, and opens nothing";
        std::vector<std::string> toasts;
        for (const auto& toast : ToastCenter::shared().toasts()) {
            toasts.push_back(toast.text);
        }
        toasts.erase(toasts.begin(), toasts.begin() + static_cast<std::ptrdiff_t>(toastsBefore));
        EXPECT_EQ(toasts, (std::vector<std::string>{"Copied to clipboard!", "Copied to clipboard!"}));
        EXPECT_EQ(requestsTo(kInfo).size(), 1u) << "one request per page";

        navigation->popToRootViewController(false);
        drain();
    }
}

// A failure, an answer without a list and an empty list leave the card empty with its fixed
// lines, and the network row opens nothing.
TEST_F(CryptoDepositTest, WithoutANetworkTheCardStaysEmptyAndTheRowOpensNothing)
{
    const std::pair<const char*, Answer> answers[] = {
        {"refused", Answer::envelope(1001, "No deposit for you")},
        {"empty list", Answer::envelope(200, "", "[]")},
        {"not a list", Answer::envelope(200, "", R"({"address":"ADDR-TRC-0001","network":"TRC20"})")},
        {"no envelope", Answer::raw(502, "Bad gateway")},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        const auto before = answered(kInfo);
        server.script("GET", kInfo, answer);
        ASSERT_NO_FATAL_FAILURE(openFromWallet());
        auto shown = page();
        ASSERT_TRUE(shown);
        awaitAnswer(before);
        EXPECT_FALSE(loading(shown->view()));
        EXPECT_EQ(card(), (std::vector<std::string>{"", "", "", ""}));
        EXPECT_EQ(text(shown->timeLabel()), "Average arrival time: 1 minute");
        EXPECT_EQ(text(shown->tipsLabel()).substr(0, 47), "1.This sddress only accept USDT(TRC20) deposit;");
        EXPECT_FALSE(shown->timeLabel()->isHidden());
        EXPECT_FALSE(shown->tipsLabel()->isHidden());
        tapNetworkRow();
        EXPECT_FALSE(sheet());
        navigation->popToRootViewController(false);
        drain();
    }
}

// Opened without an asset, the page still loads the list and the sheet still opens, but no
// network ever shows; the title follows the asset's currency.
TEST_F(CryptoDepositTest, WithoutAnAssetNothingIsShownAndTheTitleFollowsTheCurrency)
{
    server.script("GET", kInfo, Answer::envelope(200, "", kNetworks));
    AssetBalanceModel unnamed;
    unnamed.currency = "";
    AssetBalanceModel usdt;
    usdt.currency = "USDT";
    const std::pair<std::optional<AssetBalanceModel>, const char*> cases[] = {
        {usdt, "USDT-Deposit"}, {unnamed, "Deposit"}, {std::nullopt, "Deposit"}};
    for (const auto& [asset, title] : cases) {
        auto deposit = make<CryptoDepositViewController>();
        deposit->asset = asset;
        Common::push(deposit, false);
        drain();
        EXPECT_EQ(deposit->title(), title);
        navigation->popToRootViewController(false);
        drain();
    }
    ASSERT_TRUE(waitFor([] { return HTTPClient::shared().requestsInFlight() == 0; }));
    const auto before = answered(kInfo);
    Common::push(make<CryptoDepositViewController>(), false);
    awaitAnswer(before);
    EXPECT_EQ(page()->infos().size(), 3u);
    EXPECT_EQ(card(), (std::vector<std::string>{"", "", "", ""}));
    tapNetworkRow();
    ASSERT_TRUE(sheet());
    pickRowAndConfirm(1);
    EXPECT_EQ(card(), (std::vector<std::string>{"", "", "", ""}));
}

// A page popped before its answer is gone; the late answer changes nothing.
TEST_F(CryptoDepositTest, APagePoppedBeforeItsAnswerIsGoneAndTheAnswerChangesNothing)
{
    server.script("GET", kInfo, Answer::envelope(200, "", kNetworks).held());
    ASSERT_NO_FATAL_FAILURE(openFromWallet());
    std::weak_ptr<CryptoDepositViewController> gone = page();
    ASSERT_TRUE(waitFor([&] { return requestsTo(kInfo).size() == 1; }));
    navigation->popViewController(false);
    drain();
    EXPECT_TRUE(gone.expired());
    server.releaseHeld();
    awaitAnswer(0);
    EXPECT_EQ(stack(), std::vector<std::string>{"wallet"});
    EXPECT_FALSE(sheet());
}

// The card's measures: the code's frame in its white square, the address row 24 below the
// image (not the square), and the tips box.
TEST_F(CryptoDepositTest, TheCardsCodeAddressRowAndTips)
{
    server.script("GET", kInfo, Answer::envelope(200, "", kNetworks));
    ASSERT_NO_FATAL_FAILURE(openFromWallet());
    awaitAnswer(0);
    auto shown = page();
    keyWindow()->layoutIfNeeded();
    EXPECT_EQ(shown->codeImageView()->frame(), (CGRect{5, 5, 110, 110}));
    EXPECT_EQ(shown->codeContainer()->frame().size, (CGSize{120, 120}));
    EXPECT_EQ(shown->codeContainer()->backgroundColor(), Color::background());
    const CGRect image = shown->codeImageView()->convertRect(shown->codeImageView()->bounds(), nullptr);
    const CGRect address = shown->rechargeAddressView()->convertRect(shown->rechargeAddressView()->bounds(), nullptr);
    EXPECT_EQ(address.origin.y, image.origin.y + image.size.height + 24);

    auto tips = shown->tipsLabel();
    EXPECT_EQ(tips->edge(), (UIEdgeInsets{10, 10, 10, 10}));
    EXPECT_EQ(tips->font(), UIFontExt::roboto(11));
    EXPECT_EQ(tips->textColor(), Color::systemBlue());
    EXPECT_EQ(tips->backgroundColor(), Color::systemBlue().withAlphaComponent(0.06));
    EXPECT_EQ(text(tips),
              "1.This sddress only accept USDT(TRC20) deposit;\n2.Do not deposit any other assetd to this address;\n"
              "3.The deposit amount must be >0.5 USDT,Or cannot be credited;\n4.Smart contract is not supported");
    const CGRect tipsFrame = tips->convertRect(tips->bounds(), nullptr);
    const CGRect card = tips->superview()->convertRect(tips->superview()->bounds(), nullptr);
    EXPECT_EQ(tipsFrame.origin.y + tipsFrame.size.height + 24, card.origin.y + card.size.height) << "the tips close the card";
}

} // namespace

#pragma once
// The detail page of one wallet asset, opened from the wallet tab's tile with `asset` set before
// the push: the asset's icon and currency as the navigation title, "Record" on the right of the
// bar, the balance panel (WalletDetailBalanceView.hpp) and a "Service" panel of operation
// buttons: To Cards, Exchange and, for a crypto asset, Withdraw, three to a row.
//
//     auto detail = make<WalletDetailViewController>();
//     detail->setAsset(asset);
//     Common::push(detail);
//
// Each appearance reloads the asset cache (AssetsManager::getAssets); the page shows the asset as
// handed over until the cache is reloaded (then, or after a money operation it opened,
// AccountChanges.hpp), then the cached record of the same assetId, so it comes back on screen
// with the new balance. Each set of `asset`
// reaches the balance panel; the title view and the
// operation buttons are built once, from the asset held when the view loads (without one: an
// empty title, no image, no Withdraw). Each appearance paints the bar Color::lightBackground1();
// each layout pass gives both panels their shadow and arranges the buttons (image above title).
//
// Where it leads (WalletEntries.hpp): Record the fund-flow records with the page's asset, read at
// the tap (none without one); Withdraw the USDT withdraw page with it; To Cards the card deposit
// page and Exchange the exchange screen, each with nothing set; the panel button as its header
// says.
#include "app/base/controller/BaseViewController.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"

#include <memory>
#include <optional>
#include <vector>

class UIButton;
class WalletDetailBalanceView;

class WalletDetailViewController : public BaseViewController {
public:
    const std::optional<AssetBalanceModel>& asset() const { return asset_; }
    void setAsset(std::optional<AssetBalanceModel> asset);

    // Made at first use.
    const std::shared_ptr<WalletDetailBalanceView>& amountView();
    const std::shared_ptr<UIView>& buttonContainer() const { return buttonContainer_; }
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return buttons_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // assetsReloaded shows the balance as it is now.
    bool needsCurrentBalances() const override { return true; }
    void viewDidLayoutSubviews() override;

private:
    void setupViews();
    void recordAction();
    void withdrawAction();
    void assetsReloaded();

    std::optional<AssetBalanceModel> asset_;
    std::shared_ptr<WalletDetailBalanceView> amountView_;
    std::shared_ptr<UIView> buttonContainer_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
};

#pragma once
// The wallet tab's root screen: a list screen whose whole content is its table header (the table
// has no rows, so it never shows the empty overlay). The header is a white card with the four
// entry buttons (Deposit, Transfer, Exchange, To Cards) in one row and the wide "QR Code" button
// under them, then one WalletAssetView per asset, then the recent-payee strip. The navigation
// bar carries the wallet's title picture on the left and the scan button on the right.
//
// Every appearance runs request(): the asset cache (AssetsManager::getAssets) and the recent
// payees (page 1 of APIManager::pagesize) load side by side; once both have answered, success or
// failure alike, the header is built anew from assets (copied from the cache) and the strip.
// A good payee answer replaces transfers and reloads the strip at once, before that rebuild; a
// failed one keeps them. Appearances in quick succession each end in their own rebuild, the
// last to finish winning; each rebuild reads the cache as it is then. The strip is one object
// for the screen's life, moved into each new header; every other header view is new.
//
// While no asset is known and the server cannot be reached (ServerReach.hpp), a line in place of
// the tiles says so, and a load that found the server away tells it once; the
// server answering again runs request() by itself.
//
// Entries (WalletEntries.hpp): Deposit opens the first crypto asset of assets (depositAsset),
// and nothing when there is none; To Cards the card deposit page with no card; Transfer,
// Exchange, QR Code, the scan button and the tiles their own screens. No messages of its own.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/shell/RootViewControllerDelegate.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/TransferModel.hpp"

#include <functional>
#include <memory>
#include <vector>

class UIButton;
class UILabel;
class WalletAssetView;
class WalletSendAgainView;

class WalletViewController : public BaseTableViewController, public RootViewControllerDelegate {
public:
    // The parts of the current header.
    const std::vector<std::shared_ptr<UIButton>>& buttons() const { return buttons_; }
    const std::shared_ptr<UIView>& buttonContainer() const { return buttonContainer_; }
    const std::shared_ptr<UIButton>& qrcodeButton() const { return qrcodeButton_; }
    const std::vector<std::shared_ptr<WalletAssetView>>& assetsViews() const { return assetsViews_; }
    // Made at first use, then kept.
    const std::shared_ptr<WalletSendAgainView>& sendAgainView();

    const std::vector<AssetBalanceModel>& assets() const { return assets_; }
    const std::vector<TransferModel>& transfers() const { return transfers_; }
    // Hands the whole list to the strip.
    void setTransfers(std::vector<TransferModel> transfers);

    // Loads the assets and the recent payees together and rebuilds the header after both.
    void request();
    // One request for the recent payees; the completion runs after every answer.
    void requestRecentTranfers(std::function<void()> completion = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void root_viewWillDidAppear() override {}
    void root_viewWillDisappear() override {}

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void deposit();
    void serverReachChanged();

    std::vector<std::shared_ptr<UIButton>> buttons_;
    std::shared_ptr<UIView> buttonContainer_;
    std::shared_ptr<UIButton> qrcodeButton_;
    std::shared_ptr<WalletSendAgainView> sendAgainView_;
    std::vector<AssetBalanceModel> assets_;
    std::vector<std::shared_ptr<WalletAssetView>> assetsViews_;
    std::shared_ptr<UILabel> unreachableLabel_;
    std::vector<TransferModel> transfers_;
};

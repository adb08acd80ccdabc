#pragma once
// The USDT deposit page: one card in the table's header with the asset's icon and
// "<currency>(<network>)", a QR code of the bare deposit address in a white 120-point square,
// the address and the network as copy rows, the fixed "Average arrival time: 1 minute" and the
// deposit rules. Made without arguments; every opener sets `asset` (the crypto asset being
// deposited) before the push. The title is "<currency>-Deposit" for an asset with a currency,
// else "Deposit".
//
// GET "/crypto/usdt/depositInfo" goes out once, when the page loads, under an indicator on the
// page's view; there is no retry or refresh. A list in a successful answer becomes `infos`, and
// every assignment of `infos` puts its first network (or none) on display. A failure, an answer
// without a list or an empty list leaves the card empty; the page says nothing of its own. The
// answer of a page that has gone changes nothing.
//
// Every assignment of `info` fills the whole card again (also for the same network), but only
// while `asset` is set and `info` holds a network; otherwise the card keeps what it shows.
//
// A tap on the network row (not its copy button) opens the network sheet over `infos`, with the
// network on display marked, so Confirm without a tap keeps it; the sheet's choice is put on
// display. While `infos` is empty the tap opens nothing. The copy buttons copy the row's value
// (nothing while it is empty, see TitleValueCopyView).
//
// The header is measured once, when it is built: the copy rows keep their value line at a fixed
// height, so a long address is cut in its row while the button copies it whole and the QR code
// carries it whole.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/CryptoDepositInfoModel.hpp"

#include <memory>
#include <optional>
#include <vector>

class EdgeLabel;
class ImageTextView;
class TitleValueCopyView;
class UIImageView;
class UILabel;

class CryptoDepositViewController : public BaseTableViewController {
public:
    std::optional<AssetBalanceModel> asset;

    void viewDidLoad() override;

    const std::vector<CryptoDepositInfoModel>& infos() const { return infos_; }
    void setInfos(std::vector<CryptoDepositInfoModel> infos);
    const std::optional<CryptoDepositInfoModel>& info() const { return info_; }
    void setInfo(std::optional<CryptoDepositInfoModel> info);

    // The card's parts, built with the header.
    const std::shared_ptr<ImageTextView>& titleView() const { return titleView_; }
    const std::shared_ptr<UIView>& codeContainer() const { return codeContainer_; }
    const std::shared_ptr<UIImageView>& codeImageView() const { return codeImageView_; }
    const std::shared_ptr<TitleValueCopyView>& rechargeAddressView() const { return rechargeAddressView_; }
    const std::shared_ptr<TitleValueCopyView>& mainNetworkView() const { return mainNetworkView_; }
    const std::shared_ptr<UILabel>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<EdgeLabel>& tipsLabel() const { return tipsLabel_; }

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void request();
    void showNetworkSheet();

    std::shared_ptr<ImageTextView> titleView_;
    std::shared_ptr<UIView> codeContainer_;
    std::shared_ptr<UIImageView> codeImageView_;
    std::shared_ptr<TitleValueCopyView> rechargeAddressView_;
    std::shared_ptr<TitleValueCopyView> mainNetworkView_;
    std::shared_ptr<UILabel> timeLabel_;
    std::shared_ptr<EdgeLabel> tipsLabel_;
    std::vector<CryptoDepositInfoModel> infos_;
    std::optional<CryptoDepositInfoModel> info_;
};

#pragma once
// The USDT withdraw page: the destination address (typed, or scanned: the scanner hands its text
// back into the field), the network the server offers (the first one at once; the others from
// the network sheet, opened on the one in force and never over an empty list) and the amount
// ("All" puts the asset's balance as held), over a fixed bottom bar with the receive amount, the
// network fee and Withdraw. Made without arguments; the opener sets `asset` (read while the page
// is built, and by "All") and pushes it. GET "/crypto/usdt/withdrawInfo" goes out once, when the
// page loads.
//
// The bar's lines read "0.00 <currency>" until a network is in force, then follow the amount
// and the network's rate as cryptoWithdrawAmounts gives them; for an amount that cannot be sent
// they show no figure ("--"). An amount cannot be sent when it is above the balance, has more
// places than the asset keeps, or (typed, with a network in force) is not above zero or is below
// the network's minimum (an unreadable minimum counts as 0). A red note on the line of the
// amount's title, at its right, says why: amount_Over_Available ("Available: 58.75 USDT"),
// amount_Places_Limit, or minimum_Limit ("Minimum limit:10"); the field's border is red
// meanwhile. The header is compact enough that on a 375 x 812 phone it stands whole above the
// bar on first display in either language. Withdraw is enabled exactly while
// the address, network and amount fields all hold text (spaces count), the amount can be sent
// (the field takes no more places than the asset keeps) and no withdraw is under way. Writes by
// the page itself (a network, "All", a scan) are announced like typing. Each appearance reloads
// the asset cache (AssetsManager::getAssets); every reload of the
// asset cache gives the page its asset as it is now (the "Available" hint, "All", the rule).
//
// A tap reads the four texts once; for an amount that cannot be sent nothing goes out (the tap
// checks for itself, as a disabled button could still be sent its action). An address that is
// none of the network's (CryptoAddress.hpp: its checksum included; a network the app does not
// know is left to the server) is refused before any code is asked: not_Network_Address ("This is
// not a TRC20 address: check it and try again") as a toast, the address field red until it
// changes, and nothing goes out. Otherwise Withdraw
// is disabled until the outcome
// is known, the user is proved (Common::userVerification(true, ...); giving up returns to the
// rule) and POST "/crypto/usdt/withdraw" goes out once, under an indicator on the view. A
// record in a successful answer pushes the result page (updateOperationResult, "Withdraw has
// been successful" for success), also after the page has gone, and takes the page out of its
// stack; any other answer toasts answerFailureText on the view and keeps the inputs.
#include "app/base/table/BaseTableViewController.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/CryptoWithdrawInfoModel.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CommonTitleFieldView;
class HorizonalTitleValueView;
class TitleView;
class UIButton;
class UILabel;

// The fee and the amount that arrives for an amount text at a rate, as exact plain decimals. An
// amount that does not read as a decimal number ("", ".") counts as 0.
struct CryptoWithdrawAmounts {
    std::string networkFee;
    std::string receiveAmount;
    bool operator==(const CryptoWithdrawAmounts&) const = default;
};
CryptoWithdrawAmounts cryptoWithdrawAmounts(const std::string& amount, const std::string& rate);

class CryptoWithdrawViewController : public BaseTableViewController {
public:
    std::optional<AssetBalanceModel> asset;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // assetsReloaded gives the page its asset as it is now.
    bool needsCurrentBalances() const override { return true; }

protected:
    void setupTableHeaderViews() override;

private:
    enum class Step { editing, verifying, sending, done };

    void setupViews();
    void showNetworkSheet();
    void withdraw();
    void requestWithdrawInfo();
    void bindInputs();
    void setNetworks(std::vector<CryptoWithdrawInfoModel> networks);
    void setSelectNetwork(std::optional<CryptoWithdrawInfoModel> network);
    void setWithdrawAmount(std::string amount);
    void updateAmounts();
    void updateWithdrawButton();
    // At most the balance, with no more places than the asset keeps.
    bool amountFits() const;
    // An amount typed, with a network in force, that is not above zero or is below the network's
    // minimum (an unreadable minimum counts as 0).
    bool belowMinimum() const;
    // Fits and is not below the minimum: the only amount the fee, the receive line and Withdraw
    // are for.
    bool amountSendable() const;
    // Why the amount cannot be sent (above the balance, too many places, below the minimum);
    // "" while it can.
    std::string amountNote() const;
    void assetsReloaded();
    void allAction();
    void scanAction();
    void send(const std::string& address, const std::string& network, const std::string& receive,
              const std::string& amount);
    void answered(std::int64_t code, const std::string& msg);
    std::string currency() const;
    std::string withCurrency(const std::string& value) const;

    Step step_ = Step::editing;
    bool fieldsFilled_ = false;
    std::vector<CryptoWithdrawInfoModel> networks_;
    std::optional<CryptoWithdrawInfoModel> selectNetwork_;
    std::string withdrawAmount_;
    std::shared_ptr<TitleView> titleView_;
    std::shared_ptr<CommonTitleFieldView> address_;
    std::shared_ptr<CommonTitleFieldView> network_;
    std::shared_ptr<CommonTitleFieldView> amount_;
    std::shared_ptr<UILabel> amountNote_;
    std::shared_ptr<UIView> bottomView_;
    std::shared_ptr<HorizonalTitleValueView> receiveAmountView_;
    std::shared_ptr<HorizonalTitleValueView> networkFeeView_;
    std::shared_ptr<UIButton> withdrawButton_;
};

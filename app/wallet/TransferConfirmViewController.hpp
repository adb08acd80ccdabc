#pragma once
// The transfer confirmation: the payee card, the amount entry (transfer style) with the asset
// chip, and Confirm. Made without arguments; the opener sets `transfer` (the payee) and, from a
// scanned receive code, `amount` and `currency`, then pushes it. All three are read once, while
// the screen is built; `transfer` again at the tap.
//
// Confirm starts disabled and is enabled exactly while the amount field's text passes the amount
// rule (not empty, above "0" by decimal comparison, and it fits the entry: at most the asset's
// balance and places, DepositAmountView::amountFits), there is an asset to pay from and no
// transfer is under way. Presets: a currency selects the first cached asset of exactly that
// code; one that matches none leaves the chip as it was but selects nothing to pay from, so
// Confirm stays off until the user picks an asset with the chip (any pick, the chip's own asset
// again included, is one to pay from). An amount goes into the field as written only when it
// passes ReceiveCode::isAmount (never clamped to the balance: above it, the entry's border turns
// red and Confirm stays off); any other is ignored.
//
// A tap with an asset, an amount that passes the rule and a payee whose id is above 0 disables
// Confirm and asks Common::userVerification(true, ...); further taps do nothing until the outcome
// is known. Once the user is proven, POST "/transfers/user" goes out once ("fromAssetId",
// "account" = the payee's id, "fromAmount" = the field's text) under an indicator on the view. A
// record in a successful answer ends the transfer: the result page (updateOperationResult of the raw
// status; "Has been transfer to <nickname>" only for success, else the status text again; the
// pill "Transfer <amount> <currency>" of the answer) is pushed on the current screen and, if this
// screen still exists, the payee steps, any other confirmation and this screen leave the stack,
// so the result goes back to the screen the transfer started from. Any other answer shows
// Common::refusalText (or a success envelope's own message) as a toast on the view, keeps the
// amount and the asset, and Confirm returns to the rule; so does giving up the verification.
// Each appearance reloads the asset cache; the chip follows its asset's new balance.
#include "app/base/controller/BaseViewController.hpp"
#include "app/network/APIModel.hpp"
#include "app/wallet/model/TransferModel.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class DepositAmountView;
class PayeeInfoView;
class ResultViewController;
class UIButton;
class UILabel;
struct CardResponseModel;

class TransferConfirmViewController : public BaseViewController {
public:
    std::optional<TransferModel> transfer;
    std::optional<std::string> amount;
    std::optional<std::string> currency;

    void viewDidLoad() override;
    // The chip takes its asset's balance as it is now.
    bool needsCurrentBalances() const override { return true; }

private:
    enum class Step { editing, verifying, sending, done };

    void setupViews();
    void applyPresets();
    void updateConfirm();
    void transferAction();
    void verified();
    void answered(bool succeeded, std::int64_t code, const std::string& msg);
    bool amountPasses() const;
    // The asset to pay from, unless a preset currency matched none and the chip was not changed.
    std::optional<std::int64_t> payingAssetId() const;

    Step step_ = Step::editing;
    std::optional<std::int64_t> unmatchedChipAsset_; // the chip's asset when the currency matched none
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<PayeeInfoView> payee_;
    std::shared_ptr<DepositAmountView> amountView_;
    std::shared_ptr<UIButton> confirmButton_;
};

// The result page of a transfer's answer, for the payee of that nickname.
std::shared_ptr<ResultViewController> transferResult(const CardResponseModel& record, const std::string& nickname);
// The payee of a look-up's answer (GET "/user/info/profile"): the record of a successful answer
// when its id is above 0; nothing otherwise.
std::optional<TransferModel> answeredPayee(const APIModel<TransferModel>& model, std::int64_t code);

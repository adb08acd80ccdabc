#pragma once
// "Add Card": the application for one card product, made without arguments with `cardType` set
// before the push. The whole form is the table's header: the summary box (AddCardView), the fee
// box (DepositAmountView in its add-card style) and a white panel with the embossed name, for a
// "PHYSICAL" product the "Need to Delivery" switch and (switched on) the delivery address, the
// card-number suffix and the card picture (KycPhotoView). "Deposit" in the bar pushes the USDT
// deposit page with the first crypto asset of the cache (none without one); "Apply" sits at the
// bottom.
//
// The paying asset starts as the first default asset of the cache (none: nothing is asked, the
// body stays hidden and Apply disabled) and changes with the fee box's chip. Every assignment of
// the asset forgets the fee, disables Apply and asks GET "/currency/rate" (to "USD", from the
// asset's currency) under the indicator. An answer is applied only while the asset it was asked
// for is still the paying one (a later pick drops it silently); a failed or empty one toasts and
// leaves Apply disabled. Applying a rate shows the body (for good), sets the fee to
// issuingFeeInAsset(product fee, rate, asset places), refills the fee box and enables Apply
// exactly when the asset's balance covers the fee; while it does not, the fee box says so
// (available balance and fee, in red). Each time the form appears (the first time too, and back
// from "Deposit" or any page it led to) the asset cache is reloaded; a new balance of the paying
// asset reaches the form through the fee box's chip, as a pick does, and decides Apply again.
//
// The delivery switch rebuilds the header (the rows keep their text, address and picture); the
// new fee box's chip shows the paying asset (set before its asset closure is installed, so no
// request goes out) and is refilled from the held rate when that rate is the paying asset's.
//
// Apply, in order: nothing without a fee for the paying asset or while an application runs; a
// suffix that is not empty, 4 or 16 digits toasts "Enter the last 4 digits or the full 16
// digits"; the switch on without an address shakes the address row; else one POST "/card/apply"
// (categoryId, payAssetId, issuingFee, cardSuffix and embossedName when not empty, needDelivery,
// addressId with the switch on, clientCardPhoto after an upload) with Apply disabled until the
// answer. A success tells "Card applied for" on the key window, pops the navigation stack that
// held the form (remembered weakly at the send) to its root and posts NotificationKeys::addCard
// (the card tab then shows the new card), also when the user has left the form;
// any other answer toasts Common::refusalText on the form and gives Apply back to its rule.
// The suffix row takes ASCII digits only, at most 16; the name row letters only, in upper case.
#include "app/address/model/AddressListModel.hpp"
#include "app/base/table/BaseTableViewController.hpp"
#include "app/card/model/CardTypeModel.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/CurrencyRateModel.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CommonTitleFieldView;
class DepositAmountView;
class KycPhotoView;
class UIButton;
class UILabel;
class UISwitch;

class AddCardViewController : public BaseTableViewController {
public:
    std::optional<CardTypeModel> cardType;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Money may have arrived since the cache was filled (a deposit from outside, or while on
    // "Deposit"): the fee box's chip takes the new balance and hands it on (assetChanged), which
    // decides Apply again.
    bool needsCurrentBalances() const override { return true; }

protected:
    void setupTableHeaderViews() override;

private:
    void setupViews();
    void setAsset(const std::optional<AssetBalanceModel>& asset);
    // Applying a rate that belongs to the paying asset.
    void setCurrencyRate(const CurrencyRateModel& rate);
    void request();
    void rateAnswered(std::uint64_t assetGeneration, const std::optional<CurrencyRateModel>& rate, std::int64_t code,
                      const std::string& msg);
    void updateApplyButton();
    void onDeliverySwitchChanged();
    void pickAddress();
    void apply();
    void applyFailed(std::int64_t code, const std::string& msg);
    void openDeposit();

    const std::shared_ptr<CommonTitleFieldView>& cardNumberField();
    const std::shared_ptr<CommonTitleFieldView>& addressField();
    const std::shared_ptr<CommonTitleFieldView>& embossedField();
    const std::shared_ptr<UISwitch>& deliverySwitch();
    const std::shared_ptr<KycPhotoView>& cardImageView();

    std::shared_ptr<DepositAmountView> feeView_;
    std::optional<CurrencyRateModel> currencyRate_;
    std::optional<AssetBalanceModel> asset_;
    std::optional<std::string> issuingFee_;
    std::shared_ptr<UIButton> applyButton_;
    std::shared_ptr<CommonTitleFieldView> cardNumberField_;
    std::shared_ptr<CommonTitleFieldView> addressField_;
    std::shared_ptr<CommonTitleFieldView> embossedField_;
    std::shared_ptr<UISwitch> deliverySwitch_;
    std::shared_ptr<UILabel> deliveryLabel_;
    std::shared_ptr<KycPhotoView> cardImageView_;
    std::optional<AddressListModel> address_;

    // Moves on with every assignment of the asset; a rate answer carries the one it was asked at.
    std::uint64_t assetGeneration_ = 0;
    // The generation the held rate was applied at: the rate belongs to the paying asset when equal.
    std::uint64_t rateGeneration_ = 0;
    int ratesInFlight_ = 0;
    bool bodyShown_ = false;
    bool applying_ = false;
};

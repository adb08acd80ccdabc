#pragma once
// One amount row of the exchange screen: the asset chip (icon, currency, down arrow; 100 wide)
// at the left, the role caption ("You Pay" / "You Receive") at the top right and the
// right-aligned amount field under it. The row is 50 high; its width is the host's.
//
//     auto pay = make<ExchangeItemView>(ExchangeItemType::pay);
//     pay->amountChangedBlock = [weak = weakOf(this)](const std::string& text) { ... };
//     pay->currencyTapped = [weak = weakOf(this)] { ... };
//     pay->setAsset(asset);
//
// The row is passive: a tap anywhere on the chip calls currencyTapped (nothing without one).
// The pay row's field takes digits and one "." with at most the asset's decimal places
// (Common::amountInput); its text turns Color::systemRed() while it is above the asset's balance
// or has more places than the asset keeps (amountFits(), redrawn after each edit and each
// setAsset, so a reloaded balance counts at once); after each accepted edit
// amountChangedBlock gets the whole text ("" once everything is deleted). The receive row's
// field is disabled: it cannot be focused, only the host writes it, and it never reports.
// setAsset redraws the chip and the field's hint (pay: "Available <balance>" in Roboto 14
// subText with the balance in Roboto 20; receive: "0.00" in subText); nothing keeps the
// previous chip and hint. It never touches the field's text and calls no block.
#include "app/base/view/BaseView.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIImageView;
class UILabel;

enum class ExchangeItemType { pay, receive };

// The caption of the role, in the current language.
std::string string(ExchangeItemType type);

class ExchangeItemView : public BaseView, public UITextFieldDelegate {
public:
    explicit ExchangeItemView(ExchangeItemType itemType) : itemType_(itemType) {}

    const std::optional<AssetBalanceModel>& asset() const { return asset_; }
    void setAsset(const std::optional<AssetBalanceModel>& asset);

    std::function<void(const std::string&)> amountChangedBlock;
    std::function<void()> currencyTapped;

    const std::shared_ptr<UITextField>& textField() const { return textField_; }
    // The pay row's text is at most the asset's balance and has at most its places (always
    // true for the receive row and without an asset).
    bool amountFits() const;
    // Why the pay row's text does not fit: amount_Over_Available with the balance and currency,
    // or amount_Places_Limit; none while it fits.
    std::optional<std::string> misfitNote() const;

    std::optional<bool> textField(UITextField& textField, NSRange range, const std::string& replacement) override;

protected:
    void initialize() override;

private:
    void setupViews();
    void showFit();

    ExchangeItemType itemType_ = ExchangeItemType::pay;
    std::optional<AssetBalanceModel> asset_;
    std::shared_ptr<UIView> tapContainer_;
    std::shared_ptr<UIImageView> iconImageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> arrowImageView_;
    std::shared_ptr<UILabel> subtitleLabel_;
    std::shared_ptr<UITextField> textField_;
};

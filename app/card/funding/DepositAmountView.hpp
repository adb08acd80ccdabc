#pragma once
// The amount entry of the money screens: a title, a bordered row holding the asset chip
// (selectAssetView) and the amount field with "All" inside it, and an info line under the row.
// It keeps an upper bound `max` and reports every accepted text through amountChanged.
//
//     auto entry = make<DepositAmountView>();
//     entry->amountChanged = [weak = weakOf(this)](const std::string& amount) { ... };
//     entry->toWalletStyle();                         // at most one style, right after creation
//     entry->updateCardWhenToWalletStyle(card);       // the withdraw screen, on every card change
//
// Text pipeline: the field takes digits and one "." (Common::amountInput). Every text the field
// reports (each edit, and each value-changed that code sends) that is greater than `max` is
// written back as `max`; amountChanged then gets the resulting text. An amount equal to
// `max` stays as typed. A preset amount (setPresetAmount) is the exception: until the person
// changes the text, nothing lowers it (not the focus reporting it, nor an asset change, a card
// change or a reloaded balance); the first text that differs from it goes through the pipeline
// as above. "All" writes `max` and sends value-changed. Nothing is reported before
// the first text event. `max` starts as the chip asset's balance ("0" without an asset), and
// every assignment sets the placeholder "Available <max>".
//
// Styles:
// - default (wallet to card): an asset change sets `max` to its balance, clamps the field (with
//   value-changed, so amountChanged runs once; none without a clamp) and requests the line
//   "1 <asset currency> = <rate> USD".
// - toWalletStyle() (card to wallet): `max` is the card's balance; the card's currency sits in a
//   box at the field's left; no "All"; an arrow between field and chip. The info line is the
//   rate from the card's currency to the asset's with "Estimateed recharge <estimate> <asset>",
//   what the server will credit (creditedAmount: the field's amount times the rate rounded down
//   to the asset's places; an amount that is empty or not a number counts as 0). It is recomputed after every text event, asset change and card
//   change (a card change clamps as an asset change does).
// - transferStyle(): the info line stays hidden; a dot and "Exchange" stand in its place.
// - addCardStyle(): a read-only fee box titled "Issuing Fee": the field takes no touches and its
//   text is never clamped (amountChanged still gets it); the info line shows the asset's
//   available amount ("Available <balance> <currency>", after an asset change the balance
//   alone) and the exchange button the rate of update(issuingFee:currencyRate:), "1USD = 1USD"
//   before the first one. While the fee of the last update() is more than the chip asset's
//   balance, the line says so in Color::systemRed() (fee_Over_Available: "Available: 0 USDT,
//   the fee is 25.01 USDT"); an asset change forgets the fee until the next update().
// In every style an asset change (a pick with the chip, or an assignment) ends by calling
// assetChanged with the new asset.
//
// Amounts the server would refuse: the field takes no more decimal places than the asset on the
// chip keeps (the card's, in the to-wallet style; no limit without one). amountFits() tells
// whether the field's text is at most `max` and has at most those places: a preset amount
// (setPresetAmount, never clamped) above the balance, or a typed amount with more places than a
// newly picked asset keeps, does not fit. While it does not fit the row's border is
// Color::systemRed() (the field's own border in the to-wallet style); the screens keep Confirm
// off. fitChanged runs whenever that answer changes (also without a text event: a pick, a
// reloaded balance). The add-card style's fee always fits.
//
// Nothing changes an amount without a word: while the entry has lowered the amount to `max` (a
// typed amount, an asset, card or balance change; until the person changes the text), while
// the amount does not fit, and after a keystroke refused for its decimal places (until the next
// text event), the info line shows why in Color::systemRed(): amount_Over_Available ("Available:
// 320 USD", `max` and the amount's currency) or amount_Places_Limit ("At most 2 decimal
// places"). In the transfer style that note takes the row of the dot and "Exchange" while it
// stands. Otherwise the line shows its own text (rate, estimate, available amount) in subText.
//
// The info line shows only the answer to the latest rate request: an answer is dropped when a
// newer request was made, or the entry wrote the line itself, after it was asked; a missing rate
// empties the line. The "Exchange" button pushes the exchange screen. The row's border is
// Color::text() while the field is edited, else Color::border().
#include "app/base/view/BaseView.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"
#include "app/wallet/model/CurrencyRateModel.hpp"
#include "platform/ui/input/UITextField.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class DepositAmountSelectAssetView;
class EdgeLabel;
class UIButton;
class UILabel;

class DepositAmountView : public BaseView, public UITextFieldDelegate {
public:
    using BaseView::BaseView;

    std::function<void(const std::string&)> amountChanged;
    std::function<void(const AssetBalanceModel&)> assetChanged;
    std::function<void()> fitChanged;
    std::shared_ptr<DepositAmountSelectAssetView> selectAssetView;
    std::shared_ptr<UITextField> field;

    bool isToWalletStyle() const { return isToWalletStyle_; }
    bool amountFits() const;
    // Writes an amount from outside (a scanned code) as it is, without the clamp and without an
    // event; the border tells when it does not fit.
    void setPresetAmount(const std::string& amount);

    void toWalletStyle();
    void updateCardWhenToWalletStyle(const std::optional<CardModel>& card);
    void transferStyle();
    void update(const std::string& issuingFee, const CurrencyRateModel& currencyRate);
    void addCardStyle();

    void layoutSubviews() override;

    std::optional<bool> textFieldShouldBeginEditing(UITextField& textField) override;
    std::optional<bool> textFieldShouldEndEditing(UITextField& textField) override;
    std::optional<bool> textField(UITextField& textField, NSRange range, const std::string& replacement) override;

protected:
    void initialize() override;

private:
    void setupViews();
    void setMax(const std::string& max);
    // The decimal places of the amount: the chip asset's, or the card's in the to-wallet style.
    std::optional<std::int64_t> places() const;
    // Red while the amount does not fit, else the focus colour.
    void updateBorder();
    // One text event through the pipeline.
    void textReported(const std::string& text);
    void assetDidChange();
    // The chip's asset came back from a reload with a new balance: the cap (not in the
    // to-wallet style), the clamp and the border follow; the rate line stands.
    void balanceDidChange();
    // Writes `max` into the field with value-changed when the field's text is greater and is
    // no preset amount; whether it did.
    bool clampToMax();
    // The field still shows the preset amount as it was written (no edit since).
    bool holdsPreset() const;
    void fillAll();
    // The info line: "1 <from> = <value> <to>" for the asset's currency to USD, or the estimate.
    void handleCurrency(const std::optional<AssetBalanceModel>& asset);
    void handleCurrency(const std::optional<CardModel>& card, const std::optional<AssetBalanceModel>& asset);
    // Asks for a rate; `write` gets its answer only while it is the latest word on the line.
    void requestRate(const std::string& from, const std::string& to,
                     std::function<void(DepositAmountView&, const CurrencyRateModel&)> write);
    // The entry writes the line itself: answers asked for before are dropped.
    void writeInfo(const std::string& text);
    // The line's own text (rate, estimate, available amount), shown while no note stands.
    void setInfoText(const std::string& text);
    // The currency of the amount: the card's in the to-wallet style, else the chip asset's.
    std::string amountCurrency() const;
    // Why the amount was lowered, is refused or is outlined; none while it stands as typed.
    std::optional<std::string> limitNote() const;
    void updateNote();
    // The note in red when there is one, else the line's own text.
    void showInfo();

    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> fieldContainer_;
    std::shared_ptr<EdgeLabel> allButton_;
    std::shared_ptr<UILabel> infoLabel_;
    std::shared_ptr<UIView> dotView_;
    std::shared_ptr<UIButton> exchangeButton_;
    bool isAddCardStyle_ = false;
    bool isToWalletStyle_ = false;
    bool isTransferStyle_ = false;
    std::string infoText_;
    std::optional<std::string> note_;
    // The bound the entry last wrote over a larger amount, until the person changes the text.
    std::optional<std::string> lowered_;
    // A keystroke was refused for its decimal places, until the next text event.
    bool placesRefused_ = false;
    std::optional<CardModel> card_;
    // The add-card style's fee, in the chip asset, from the last update() since the asset changed.
    std::optional<std::string> fee_;
    std::string max_ = "0";
    // The amount setPresetAmount wrote, until the person changes the field's text.
    std::optional<std::string> preset_;
    bool editing_ = false;
    bool fitted_ = true;
    // Counts the writers of the info line: a rate answer writes only if it is still the last.
    std::uint64_t infoGeneration_ = 0;
};

// "1 <from> = <value> <to>", the rate line of the amount entry.
std::string rateText(const CurrencyRateModel& rate);

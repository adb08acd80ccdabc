#pragma once
// The page both money screens between the wallet and a card share (CardDepositViewController,
// CardWithdrawViewController): the card row (DepositCardView) 36 below the top, the amount
// entry (DepositAmountView) 36 under it, and "Confirm" at the bottom. A subclass gives its
// title, its amount style, its request and its success text.
//
// The card: `card()` is set by the opener before the push (setCard), by a pick in the row's
// sheet, or by a subclass; every assignment, also of nothing, is passed on to the row and then
// to cardDidChange(). The row's sheet is read (made) before the first card reaches the row, so
// its first showing marks no row.
//
// Confirm, in this order; a check that fails ends it silently:
//   - no request of this page is in flight (one at a time: the button is disabled meanwhile and
//     nothing re-enables it before the answer);
//   - a card; the amount, the field's text exactly as typed, above zero (isGreatThan); an asset
//     on the chip;
//   - the indicator on the page's view, then one request built from the values read at the tap.
// The answer: the indicator goes. A success code with a CardResponseModel pushes the result page
// (updateOperationResult: only "SUCCESS" reads as done) on the screen on display, even when the
// user has left this page meanwhile, and takes this page out of its stack. Anything else keeps
// the card, asset and amount, toasts answerFailureText(code, msg) on the page (the refusal, or
// a success envelope's own message when it came without a record; nothing where the request
// layer has spoken already) and gives Confirm back to its rule. An amount the entry finds not to
// fit (DepositAmountView::amountFits: above the cap, too many places) keeps Confirm off and sends
// nothing. A success reloads the assets and the cards (the request layer's AccountChanges); a
// page left on the stack takes its card again from every reload of the card cache (the withdraw
// cap follows the card's balance), and its chip the asset's new balance. Each appearance reloads
// the asset cache, so money that came from outside the app shows as well.
#include "app/base/controller/BaseViewController.hpp"
#include "app/card/model/CardModel.hpp"
#include "app/wallet/model/AssetBalanceModel.hpp"

#include <memory>
#include <optional>
#include <string>

class API;
class DepositAmountView;
class DepositCardView;
class UIButton;

class CardFundingViewController : public BaseViewController {
public:
    const std::optional<CardModel>& card() const { return card_; }
    void setCard(const std::optional<CardModel>& card);

    void viewDidLoad() override;
    // The chip takes its asset's balance as it is now.
    bool needsCurrentBalances() const override { return true; }

protected:
    // Made on first use, with amountStyle() applied once.
    const std::shared_ptr<DepositAmountView>& amountView();
    const std::shared_ptr<DepositCardView>& cardView();
    // Enables Confirm by its rule: never while a request runs, else confirmEnabled(amount, asset).
    void updateConfirmButton();

    virtual std::string navigationTitle() const = 0;
    // The card row's title in place of its own, if any.
    virtual std::optional<std::string> cardRowTitle() const { return std::nullopt; }
    virtual void amountStyle(DepositAmountView&) {}
    virtual void cardDidChange() {}
    // Whether Confirm is enabled for the amount typed and the asset on the chip; the tap checks
    // it again.
    virtual bool confirmEnabled(const std::string& amount, const std::optional<AssetBalanceModel>& asset) const = 0;
    virtual API request(const CardModel& card, const std::string& amount, const AssetBalanceModel& asset) const = 0;
    // The result page's subtitle for a confirmed success.
    virtual std::string successSubtitle() const = 0;

private:
    void setupViews();
    void confirm();
    void failed(std::int64_t code, const std::string& msg);
    void cardsReloaded();

    std::optional<CardModel> card_;
    std::shared_ptr<DepositCardView> cardView_;
    std::shared_ptr<DepositAmountView> amountView_;
    std::shared_ptr<UIButton> confirmButton_;
    bool sending_ = false;
};

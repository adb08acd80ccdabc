/*
 * Carries one money request between the wallet and a card from a form to its result. The card row
 * and the amount entry are made on first use, so a card can be set before the view loads. Typed
 * text and changes of fit lead to updateConfirmButton(), and confirm() repeats the same checks
 * before it sends. While sending_ is set the button stays off; a success replaces the page with
 * the result, and anything else goes through failed(), which clears the flag.
 */
#include "app/card/funding/CardFundingViewController.hpp"

#include "app/card/CardsManager.hpp"
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/card/funding/DepositAmountView.hpp"
#include "app/card/funding/DepositCardSheet.hpp"
#include "app/card/funding/DepositCardView.hpp"
#include "app/card/model/CardResponseModel.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/tools/OperationResult.hpp"
#include "app/tools/ResultViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void CardFundingViewController::setCard(const std::optional<CardModel>& card)
{
    // Stored before the hook runs, because an override of cardDidChange() may read the new card
    // back through card(), as the withdraw page does.
    card_ = card;
    cardView()->setCard(card);
    cardDidChange();
}

const std::shared_ptr<DepositCardView>& CardFundingViewController::cardView()
{
    if (!cardView_) {
        cardView_ = make<DepositCardView>();
        if (auto title = cardRowTitle()) {
            cardView_->titleLabel()->setText(*title);
        }
        // The page owns the row whose sheet holds this block, so a strong capture would let the
        // page keep itself alive.
        cardView_->cardSheet()->cardSelectBlock = [weak = weakOf(this)](const CardModel& card) {
            if (auto self = weak.lock()) {
                self->setCard(card);
            }
        };
    }
    return cardView_;
}

const std::shared_ptr<DepositAmountView>& CardFundingViewController::amountView()
{
    if (!amountView_) {
        amountView_ = make<DepositAmountView>();
        // amountView_ is already assigned here, so a style that calls amountView() gets this entry
        // instead of making a second one.
        amountStyle(*amountView_);
    }
    return amountView_;
}

void CardFundingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setupViews();
}

void CardFundingViewController::setupViews()
{
    setTitle(navigationTitle());
    amountView()->amountChanged = [weak = weakOf(this)](const std::string&) {
        if (auto self = weak.lock()) {
            self->updateConfirmButton();
        }
    };
    // The fit can change while the text does not: 0.005 typed for an asset of three places stops
    // fitting when one of two places is picked.
    amountView()->fitChanged = bindWeak(this, &CardFundingViewController::updateConfirmButton);
    addObserver(CardsManager::reloadedNotification, sharedOf(this), &CardFundingViewController::cardsReloaded);
    confirmButton_ = colorBackgroundButton(RS::btn_Confirm(), {.action = bindWeak(this, &CardFundingViewController::confirm)});
    appendSubviews(*view(), {cardView(), amountView(), confirmButton_});
    // Covers what was set before the callbacks above existed, such as a preset amount or an early
    // card.
    updateConfirmButton();

    const CGSize rowSize = cardView_->frame().size;
    cardView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview();
        make.top().equalToSuperview().offset(36);
        make.size().equalTo(rowSize);
    });
    amountView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        make.top().equalTo(cardView_->snp().bottom()).offset(36);
    });
    confirmButton_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
        make.height().equalTo(56);
    });
}

void CardFundingViewController::updateConfirmButton()
{
    // There is no button until setupViews(), yet a card set before the push can already lead here
    // through a subclass.
    if (confirmButton_) {
        confirmButton_->setEnabled(!sending_ && amountView()->amountFits() &&
                                   confirmEnabled(amountView()->field->text().value_or(""),
                                                  amountView()->selectAssetView->asset()));
    }
}

void CardFundingViewController::confirm()
{
    if (sending_ || !card_) {
        return;
    }
    const std::string amount = amountView()->field->text().value_or("");
    const auto asset = amountView()->selectAssetView->asset();
    if (!isGreatThan(amount, "0") || !asset || !amountView()->amountFits() || !confirmEnabled(amount, asset)) {
        return;
    }
    // Set before the refresh, which reads it. Only failed() clears it, so after a success a second
    // tap during the push sends nothing.
    sending_ = true;
    updateConfirmButton();
    auto page = view();
    showLoading(page);
    // The subtitle is asked for now, since the page may be gone when the answer comes. The view is
    // held weakly for the same reason, apart from the page.
    request(*card_, amount, *asset)
        .apiRequest<CardResponseModel>([weak = weakOf(this), loadingOn = std::weak_ptr<UIView>(page),
                                        subtitle = successSubtitle()](const APIModel<CardResponseModel>& model,
                                                                      std::int64_t code, const std::string& msg) {
            if (auto shown = loadingOn.lock()) {
                hideLoading(shown);
            }
            const CardResponseModel* answer = model.asRecord();
            if (!Common::isSuccess(code) || !answer) {
                if (auto self = weak.lock()) {
                    self->failed(code, msg);
                }
                return;
            }
            // The server has moved the money: the outcome is shown even when the page has gone.
            auto result = make<ResultViewController>();
            updateOperationResult(*result, answer->status, subtitle);
            // The result goes on top first and the page is then taken from beneath it, so going
            // back does not return to the spent form.
            Common::push(result, true);
            if (auto self = weak.lock()) {
                removeCurrentInStack(*self);
            }
        });
}

void CardFundingViewController::cardsReloaded()
{
    if (!card_) {
        return;
    }
    const auto current = CardsManager::cached(card_->cardId);
    // An unchanged record is left alone, and a card missing from the cache keeps the copy held
    // here. If a withdraw card's balance falls from 100 to 80, setCard() brings the cap to 80 and
    // a typed 90 becomes 80.
    if (current && *current != *card_) {
        setCard(current); // the cap of a withdraw is the card's balance as it is now
    }
}

void CardFundingViewController::failed(std::int64_t code, const std::string& msg)
{
    sending_ = false;
    updateConfirmButton();
    showToast(view(), answerFailureText(code, msg));
}

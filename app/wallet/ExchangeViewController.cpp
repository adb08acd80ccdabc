/*
 * Lets the user pick two assets, type an amount, see what it converts to and send the exchange.
 * Every change of pair goes through pairChanged(), which drops the old rate, refreshes the screen
 * and asks for a new rate. Edits, arriving rates and reloaded balances all meet in
 * amountChanged(), which derives the received amount, the button state and the line under the rows
 * from the current fields. exchange() checks the same inputs again before sending, and sending_
 * blocks a second request while one is open.
 */
#include "app/wallet/ExchangeViewController.hpp"

#include "app/base/ImageTextView.hpp"
#include "app/card/funding/DepositAssetSheet.hpp"
#include "app/card/model/CardResponseModel.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/Conversion.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "app/extensions/UIViewLoading.hpp"
#include "app/extensions/UIViewToast.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/network/API.hpp"
#include "app/network/CommonNetwork.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/tools/NotificationKeys.hpp"
#include "app/tools/OperationResult.hpp"
#include "app/tools/ResultViewController.hpp"
#include "app/wallet/AssetsManager.hpp"
#include "app/wallet/ExchangeDetailViewController.hpp"
#include "app/wallet/ExchangeItemView.hpp"
#include "platform/ui/controllers/UIBarButtonItem.hpp"
#include "platform/ui/controllers/UINavigationItem.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <algorithm>

namespace {

// Finds an asset by its id, giving its position in the cached list or nothing. The position holds
// only for the list as it is now, so it has to be looked up again after a reload.
std::optional<std::size_t> cachedIndex(std::int64_t assetId)
{
    const auto& assets = AssetsManager::manager().assets;
    const auto found = std::find_if(assets.begin(), assets.end(), [&](const auto& asset) { return asset.assetId == assetId; });
    return found == assets.end() ? std::nullopt : std::optional<std::size_t>(found - assets.begin());
}

} // namespace

// Created on first use, because setup() assigns the assets before setupViews() places the rows.
// The blocks hold the screen weakly: the screen owns the row, and a strong capture would keep both
// alive forever.
const std::shared_ptr<ExchangeItemView>& ExchangeViewController::pay()
{
    if (!pay_) {
        pay_ = make<ExchangeItemView>(ExchangeItemType::pay);
        pay_->amountChangedBlock = [weak = weakOf(this)](const std::string&) {
            if (auto self = weak.lock()) {
                self->amountChanged();
            }
        };
        pay_->currencyTapped = [weak = weakOf(this)] {
            if (auto self = weak.lock()) {
                self->showCurrencySheet(true);
            }
        };
    }
    return pay_;
}

// Has no amountChangedBlock, since the text of this row is written by amountChanged() and is not
// typed by the user.
const std::shared_ptr<ExchangeItemView>& ExchangeViewController::receive()
{
    if (!receive_) {
        receive_ = make<ExchangeItemView>(ExchangeItemType::receive);
        receive_->currencyTapped = [weak = weakOf(this)] {
            if (auto self = weak.lock()) {
                self->showCurrencySheet(false);
            }
        };
    }
    return receive_;
}

void ExchangeViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The opening pair uses positions 0 and 1, so fewer than two cached assets means loading them
    // first. The screen stays without its content until that callback runs setup().
    if (AssetsManager::manager().assets.size() < 2) {
        AssetsManager::getAssets([weak = weakOf(this)] {
            if (auto self = weak.lock()) {
                self->setup();
            }
        });
        return;
    }
    setup();
}

void ExchangeViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    changeNavigationBarBackgroundColor(*this, Color::lightBackground1());
}

void ExchangeViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Closes the keyboard on leaving, so it does not stay up over the next screen.
    view()->endEditing(true);
}

// The order matters. Assets come first so the rows have content, then the views, then
// pairChanged(), which updates the button and rate line that setupViews() creates. Reloads are
// observed last, once there is a complete screen to refresh.
void ExchangeViewController::setup()
{
    setUp_ = true;
    setFromAssetIndex(0);
    setToAssetIndex(1);
    setupViews();
    pairChanged();
    addObserver(AssetsManager::reloadedNotification, sharedOf(this), &ExchangeViewController::assetsReloaded);
}

void ExchangeViewController::assetsReloaded()
{
    // The same pair with its balances as they are now; a row whose asset is gone keeps it.
    const auto from = fromAsset_ ? cachedIndex(fromAsset_->assetId) : std::nullopt;
    // Looks up by id, because a reload may have moved the asset to another position. The pair
    // itself is unchanged, so the rate is kept and no new one is requested.
    const auto to = toAsset_ ? cachedIndex(toAsset_->assetId) : std::nullopt;
    if (from) {
        setFromAssetIndex(*from);
    }
    if (to) {
        setToAssetIndex(*to);
    }
    // A new balance or number of decimal places can change whether the typed amount fits and what
    // it yields.
    amountChanged();
}

void ExchangeViewController::setupViews()
{
    setTitle(RS::exchange());
    navigationItem()->setRightBarButtonItem(make<UIBarButtonItem>(textButton(
        RS::detail(), {.textColor = Color::text(), .font = UIFontExt::roboto(14), .action = [] {
                           Common::push(make<ExchangeDetailViewController>(), true);
                       }})));
    view()->setBackgroundColor(Color::lightBackground1());

    std::shared_ptr<UIView> card = chain<UIView>().bgColor(UIColor::white()).cornerRadius(6);
    exchangeButton_ = colorBackgroundButton(RS::exchange(), {.action = bindWeak(this, &ExchangeViewController::exchange)});
    // Starts disabled; amountChanged() enables it once there is a credited amount above zero.
    exchangeButton_->setEnabled(false);
    exchangeButton_->accessibilityIdentifier = "exchange button"; // the bar's title reads "Exchange" too
    appendSubviews(*view(), {card, exchangeButton_});
    seperator_ = chain<UIView>().bgColor(Color::separator());
    convertButton_ = chain<UIButton>().normalImage(RI::icon_wallet_exchange_convert());
    // The border is drawn inside the 68-point button, leaving 48 in the middle. As the button is
    // added after the separator, it covers the line that runs behind its centre.
    convertButton_->layer()->borderWidth = 10;
    convertButton_->layer()->borderColor = Color::background();
    addAction(*convertButton_, [weak = weakOf(this)](UIButton&) {
        if (auto self = weak.lock()) {
            self->convert();
        }
    });
    rateView_ = make<ImageTextView>(RI::icon_wallet_exchange_circle(), "", CommonViewPosition::left, CGSize{6, 6},
                                    Color::subText(), UIFontExt::roboto(12), 10);
    appendSubviews(*card, {pay(), receive(), seperator_, convertButton_, rateView_});

    // The card gets no height here. It follows from the chain inside it: pay row 24 to 74, button
    // 78 to 146, receive row 150 to 200, the rate line from 224, then 24 of margin below.
    card->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview().offset(36);
    });
    exchangeButton_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.height().equalTo(56);
        make.bottom().equalToSuperview().offset(-(bottomSafeAreaHeight() + 16));
    });
    pay_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(20);
        make.right().equalToSuperview().offset(-20);
        make.top().equalToSuperview().offset(24);
    });
    receive_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(pay_);
        make.top().equalTo(convertButton_->snp().bottom()).offset(4);
    });
    seperator_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(1);
        make.left().equalToSuperview().offset(20);
        make.right().equalToSuperview().offset(-20);
        make.centerY().equalTo(convertButton_);
    });
    convertButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{68, 68});
        make.centerX().equalToSuperview();
        make.top().equalTo(pay_->snp().bottom()).offset(4);
    });
    rateView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(receive_->snp().bottom()).offset(24);
        make.bottom().equalToSuperview().offset(-24);
    });
}

// Updates the stored asset and its row but recalculates nothing, so each caller follows with
// pairChanged() or amountChanged(). An index beyond the list leaves the asset and the row as they
// were.
void ExchangeViewController::setFromAssetIndex(std::size_t index)
{
    fromAssetIndex_ = index;
    const auto& assets = AssetsManager::manager().assets;
    if (index < assets.size()) {
        fromAsset_ = assets[index];
        pay()->setAsset(fromAsset_);
    }
}

void ExchangeViewController::setToAssetIndex(std::size_t index)
{
    toAssetIndex_ = index;
    const auto& assets = AssetsManager::manager().assets;
    if (index < assets.size()) {
        toAsset_ = assets[index];
        receive()->setAsset(toAsset_);
    }
}

void ExchangeViewController::showCurrencySheet(bool isPay)
{
    const auto& current = isPay ? fromAsset_ : toAsset_;
    const auto& assets = AssetsManager::manager().assets;
    // Preselects the entry with the current currency, or the first one when there is no current
    // asset or no match.
    const auto same = current ? std::find_if(assets.begin(), assets.end(),
                                             [&](const auto& asset) { return asset.currency == current->currency; })
                              : assets.end();
    auto sheet = make<DepositAssetSheet>();
    sheet->setSelectIndex(same == assets.end() ? 0 : same - assets.begin());
    // The sheet is captured weakly because it owns this block; a strong reference would make it
    // keep itself alive. If the sheet or the screen has gone, the choice is dropped.
    sheet->selectBlock = [weak = weakOf(this), weakSheet = std::weak_ptr<DepositAssetSheet>(sheet), isPay](std::int64_t index) {
        auto self = weak.lock();
        auto shown = weakSheet.lock();
        const auto asset = shown ? shown->asset(index) : std::nullopt;
        if (self && asset) {
            self->picked(isPay, *asset);
        }
    };
    sheet->showPopup(BasePopupView::Style::actionSheet);
}

void ExchangeViewController::picked(bool isPay, const AssetBalanceModel& asset)
{
    // The sheet hands over an asset, so its id is translated into a position in the cached list.
    // When the id is not there the pair stays as it is.
    const auto index = cachedIndex(asset.assetId);
    if (!index) {
        return;
    }
    if (isPay) {
        setFromAssetIndex(*index);
    } else {
        setToAssetIndex(*index);
    }
    pairChanged();
}

void ExchangeViewController::convert()
{
    // Saved first, because setFromAssetIndex() overwrites it. With pay at 0 and receive at 1, the
    // saved 0 becomes the receive position after pay has moved to 1.
    const std::size_t from = fromAssetIndex_;
    setFromAssetIndex(toAssetIndex_);
    setToAssetIndex(from);
    pairChanged();
}

// The old rate goes before amountChanged() runs, so the new pair is never calculated with it: the
// received amount empties and the button is disabled until the requested rate arrives.
void ExchangeViewController::pairChanged()
{
    currencyRate_.reset();
    rateText_.clear();
    receive()->textField()->setText("");
    amountChanged();
    requestCurrencyRate();
}

void ExchangeViewController::requestCurrencyRate()
{
    if (!fromAsset_ || !toAsset_) {
        return;
    }
    // The receive currency is the first argument and the pay currency the second. Both codes are
    // also captured as sent, so the answer can be compared with the pair then on screen. If the
    // user swaps USD and EUR while waiting, the captured "USD" no longer equals the pay currency
    // and the answer is ignored.
    API::currencyRate(toAsset_->currency, fromAsset_->currency)
        .apiRequest<CurrencyRateModel>(
            [weak = weakOf(this), from = fromAsset_->currency, to = toAsset_->currency](
                const APIModel<CurrencyRateModel>& model, std::int64_t code, const std::string&) {
                auto self = weak.lock();
                const CurrencyRateModel* rate = model.asRecord();
                // On failure the rate stays unset, which keeps the exchange blocked; the next
                // request comes with the next change of pair.
                if (!self || !Common::isSuccess(code) || !rate) {
                    return;
                }
                // An answer for a pair that is no longer on screen would show a foreign rate.
                if (!self->fromAsset_ || !self->toAsset_ || self->fromAsset_->currency != from || self->toAsset_->currency != to) {
                    return;
                }
                self->currencyRate_ = *rate;
                // With a value of "0.92", paying USD for EUR reads "1 USD = 0.92 EUR".
                self->rateText_ = "1 " + from + " = " + rate->value + " " + to;
                self->amountChanged();
            },
            true);
}

// Recomputes everything that depends on the amount, so it may be called after any change and in
// any number. Paying "100" at a rate of "0.9123" into an asset with 2 decimal places credits
// 91.23. Without a rate, with a zero amount or with one that does not fit, the received field is
// emptied.
void ExchangeViewController::amountChanged()
{
    const std::string text = pay()->textField()->text().value_or("");
    const bool computable = currencyRate_ && toAsset_ && isGreatThan(text, "0") && pay()->amountFits();
    // What the server will credit, rounded as it rounds; an amount that comes to nothing is not sent.
    const std::string credited = computable ? creditedAmount(text, currencyRate_->value, toAsset_->decimalPlaces) : "";
    receive()->textField()->setText(credited);
    // The pay row exists before the button and the rate line do, so both are checked before use.
    if (exchangeButton_) {
        exchangeButton_->setEnabled(isGreatThan(credited, "0") && !sending_);
    }
    if (rateView_) {
        // While the amount to pay does not fit, the line under the rows says why.
        const auto note = pay()->misfitNote();
        rateView_->textL()->setText(note ? *note : rateText_);
        rateView_->textL()->setTextColor(note ? Color::systemRed() : Color::subText());
    }
}

void ExchangeViewController::exchange()
{
    const std::string amount = pay()->textField()->text().value_or("");
    // Repeats the conditions itself and does not rely on the button having been disabled in time.
    // Setting sending_ below makes a second tap return here.
    if (sending_ || !fromAsset_ || !toAsset_ || !currencyRate_ || !isGreatThan(amount, "0") || !pay()->amountFits()) {
        return;
    }
    view()->endEditing(true);
    sending_ = true;
    exchangeButton_->setEnabled(false);
    // The indicator is later hidden on this same view, which the callback holds weakly so that a
    // closed screen can be released.
    auto page = view();
    showLoading(page);
    // The estimate is captured at sending time, so the result screen can fall back on the figure
    // the user saw, whatever happens to the field afterwards.
    API::exchangeCovert(fromAsset_->assetId, amount, toAsset_->assetId)
        .apiRequest<CardResponseModel>(
            [weak = weakOf(this), loadingOn = std::weak_ptr<UIView>(page), from = fromAsset_->currency,
             to = toAsset_->currency, estimate = receive()->textField()->text().value_or("")](
                const APIModel<CardResponseModel>& model, std::int64_t code, const std::string& msg) {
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
                // The server has moved the money: the outcome is shown even when the screen has gone.
                const std::string received = !answer->amount.empty() ? answer->amount : !estimate.empty() ? estimate : "0.00";
                auto result = make<ResultViewController>();
                updateOperationResult(*result, answer->status, RS::exchange_Successful_Tip(from, to));
                insertAmountPill(*result, RS::received(received + " " + to));
                Common::push(result, true);
                // Removed only after the result is pushed, so going back from the result does not
                // return to the finished exchange. sending_ stays set on this path, because the
                // screen is leaving the stack.
                if (auto self = weak.lock()) {
                    removeCurrentInStack(*self);
                }
            },
            true);
}

void ExchangeViewController::failed(std::int64_t code, const std::string& msg)
{
    // Cleared before amountChanged(), which reads it: in the other order the button would stay
    // disabled and the user could not try again with the same amount.
    sending_ = false;
    amountChanged();
    showToast(view(), answerFailureText(code, msg));
}

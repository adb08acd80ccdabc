/*
 * Takes an amount, keeps it within a cap and a number of decimal places, and explains below the
 * field when it does not fit. Edits arrive through the field's text stream in textReported();
 * changes of asset, balance or card move the cap through setMax(). Both lead to updateBorder(),
 * which works out the fit, the border and the note again. The line below shows note_ in place of
 * infoText_ while a note stands, and infoGeneration_ keeps a late rate answer from overwriting
 * newer text. The style flags decide whose currency, places and cap apply.
 */
#include "app/card/funding/DepositAmountView.hpp"

#include "app/base/view/EdgeLabel.hpp"
#include "app/card/funding/DepositAmountSelectAssetView.hpp"
#include "app/extensions/AmountNotes.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/Conversion.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageTint.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "app/wallet/CurrencyRateManager.hpp"
#include "app/wallet/ExchangeViewController.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

constexpr CGFloat amountSideInset = 24;
constexpr CGFloat amountRowHeight = 56;

// Makes a new view at each call, because one view cannot sit at both ends of the field, as the
// add-card style needs.
std::shared_ptr<UIView> amountSideSpacer()
{
    return make<UIView>(CGRect{0, 0, 16, amountRowHeight});
}

// The to-wallet style's box at the field's left: the card's currency on the light background.
std::shared_ptr<UIView> currencyBox(const std::string& currency)
{
    auto label = chain<UILabel>().text(currency).textColor(Color::text()).font(UIFontExt::bold(14))
                     .bgColor(Color::lightBackground()).txtAlignment(NSTextAlignment::center).sizeToFit(true);
    // The centred text gets 8 points on either side, and the box adds 16 more as a gap before the
    // typed amount. A text 28 wide gives a label of 44 and a box of 60.
    const CGFloat width = label->frame().width() + 16;
    label->setFrame({0, 0, width, amountRowHeight});
    auto box = chain<UIView>().bgColor(Color::background());
    box->setFrame({0, 0, width + 16, amountRowHeight});
    box->addSubview(label);
    return box;
}

} // namespace

std::string rateText(const CurrencyRateModel& rate)
{
    return "1 " + rate.currencyFrom + " = " + rate.value + " " + rate.currencyTo;
}

void DepositAmountView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void DepositAmountView::setupViews()
{
    titleLabel_ = chain<UILabel>().text(RS::amount()).textColor(Color::text()).font(UIFontExt::roboto_medium(14));
    fieldContainer_ = chain<UIView>().cornerRadius(6);
    fieldContainer_->layer()->borderWidth = pixel();
    fieldContainer_->layer()->borderColor = Color::border();
    infoLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(12)).numOfLines(0);
    dotView_ = chain<UIView>().bgColor(Color::systemBlue()).cornerRadius(3);
    exchangeButton_ = chain<UIButton>()
                          .normalImage(imageWithTintColor(*RI::icon_arrow(), Color::subText()))
                          .normalTitle(RS::exchange())
                          .normalTitleColor(Color::subText())
                          .font(UIFontExt::roboto(14));
    addAction(*exchangeButton_, [](UIButton&) { Common::push(make<ExchangeViewController>(), true); });
    // The dot and the exchange button belong to the transfer and add-card styles, which show them.
    dotView_->setHidden(true);
    exchangeButton_->setHidden(true);
    appendSubviews(*this, {titleLabel_, fieldContainer_, infoLabel_, dotView_, exchangeButton_});

    selectAssetView = make<DepositAmountSelectAssetView>();
    selectAssetView->assetChangedBlock = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->assetDidChange();
        }
    };
    selectAssetView->balanceChangedBlock = [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->balanceDidChange();
        }
    };
    allButton_ = chain<EdgeLabel>().text(RS::all()).textColor(Color::systemBlue()).font(UIFontExt::roboto(14))
                     .edge({0, 16, 0, 16}); // sized to the text at these insets
    addViewAction(*allButton_, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            self->fillAll();
        }
    });
    field = make<UITextField>();
    field->setDelegate(sharedOf(this));
    field->setFont(UIFontExt::roboto(14));
    field->setTextColor(Color::text());
    field->keyboardType = UIKeyboardType::decimalPad;
    field->setLeftView(amountSideSpacer());
    field->setLeftViewMode(UITextFieldViewMode::always);
    field->setRightView(allButton_);
    field->setRightViewMode(UITextFieldViewMode::always);
    fieldContainer_->addSubview(selectAssetView);
    fieldContainer_->addSubview(field);

    rx::text(field).orEmpty()
        .subscribe([weak = weakOf(this)](const std::string& text) {
            if (auto self = weak.lock()) {
                self->textReported(text);
            }
        })
        .disposed(disposeBag);
    // The chip took its default asset before its blocks were set above, so the cap and the rate
    // line for it are started here.
    if (const auto& asset = selectAssetView->asset()) {
        setMax(asset->balance);
        handleCurrency(asset);
    }

    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(amountSideInset);
        make.top().equalToSuperview();
        make.height().equalTo(18);
    });
    fieldContainer_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(amountSideInset);
        make.right().equalToSuperview().offset(-amountSideInset);
        make.height().equalTo(amountRowHeight);
        make.top().equalTo(titleLabel_->snp().bottom()).offset(16);
    });
    selectAssetView->snp().makeConstraints([](ConstraintMaker& make) { make.left().top().bottom().equalToSuperview(); });
    field->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(selectAssetView->snp().right());
        make.top().bottom().right().equalToSuperview();
    });
    infoLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(amountSideInset);
        make.right().equalToSuperview().offset(-amountSideInset);
        make.top().equalTo(fieldContainer_->snp().bottom()).offset(16);
        // This edge gives the view its height: 18 + 16 + 56 + 16 = 106 plus the text. The add-card
        // style moves it to the exchange button.
        make.bottom().equalToSuperview();
    });
    dotView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{6, 6});
        make.left().equalTo(infoLabel_->snp().left());
        make.centerY().equalTo(infoLabel_);
    });
    exchangeButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerY().equalTo(infoLabel_);
        make.left().equalTo(dotView_->snp().right()).offset(10);
    });
}

void DepositAmountView::setMax(const std::string& max)
{
    // lowered_ is the text the entry wrote in place of too large an amount. Under another cap, the
    // note that goes with it would no longer be true.
    if (lowered_ && *lowered_ != max) {
        lowered_.reset(); // lowered to another bound than this one
    }
    max_ = max;
    field->setAttributedPlaceholder(NSAttributedString(
        RS::available_Amount(max_), TextAttributes{.font = UIFontExt::roboto(14), .foregroundColor = Color::subText()}));
    // Must follow the change of max_, since the fit and the note are measured against it.
    updateBorder();
}

// Runs for each text the field reports. The order matters: the preset is settled first because it
// decides whether the cap applies, then the amount is lowered, then the border and note are drawn,
// and the owner is told last, with the text as it now stands.
void DepositAmountView::textReported(const std::string& text)
{
    std::string value = text;
    if (preset_ && text != *preset_) {
        preset_.reset(); // the person changed it: from now on a typed amount
    }
    // A change that came through answers the earlier refusal of a decimal place, so its note may
    // go.
    placesRefused_ = false;
    // The add-card style's field is a display of the fee, never an amount to cap; a preset
    // amount stays as written.
    if (!isAddCardStyle_ && !holdsPreset() && isGreatThan(text, max_)) {
        // Setting the text does not report it again, so value carries the lowered amount on. With
        // a cap of 100, typing 250 leaves 100 in the field, passes "100" to amountChanged and
        // keeps lowered_ at "100" for the note.
        field->setText(max_);
        value = max_;
        lowered_ = max_;
    } else if (lowered_ && text != *lowered_) {
        lowered_.reset(); // the person has changed the lowered amount
    }
    updateBorder();
    if (amountChanged) {
        auto block = amountChanged; // the block may replace itself
        block(value);
    }
    // The estimate depends on the amount, so in this style an edit asks for the rate again.
    if (isToWalletStyle_) {
        handleCurrency(card_, selectAssetView->asset());
    }
}

// Lowers an amount already in the field after the cap has moved; an amount equal to the cap is
// left alone. The result tells the caller whether the text was changed and reported, and with it
// whether a new estimate is already on its way.
bool DepositAmountView::clampToMax()
{
    if (holdsPreset() || !isGreatThan(field->text().value_or(""), max_)) {
        return false;
    }
    field->setText(max_);
    // Setting the text alone is silent; this event sends it through textReported(), so the owner
    // hears of the new amount.
    field->sendActions(UIControlEvents::valueChanged);
    lowered_ = max_;
    // The report above drew the note before lowered_ was set, so it is drawn again to tell why the
    // amount shrank.
    updateNote();
    return true;
}

bool DepositAmountView::holdsPreset() const
{
    // Compares the text itself, so a changed field stops counting as the preset even before
    // textReported() clears it.
    return preset_ && field->text().value_or("") == *preset_;
}

// Writes the cap and reports it like a typed amount. Since nothing was lowered, lowered_ is not
// set here and the fill brings no note of its own.
void DepositAmountView::fillAll()
{
    field->setText(max_);
    field->sendActions(UIControlEvents::valueChanged);
}

void DepositAmountView::assetDidChange()
{
    const auto asset = selectAssetView->asset();
    if (!asset) {
        return;
    }
    if (isAddCardStyle_) {
        // Cleared before setMax(), whose note would otherwise weigh the former asset's fee against
        // the new asset's balance.
        fee_.reset(); // the form asks the fee of this asset anew
        setMax(asset->balance);
        writeInfo(RS::available_Amount(asset->balance));
    } else if (isToWalletStyle_) {
        // The cap here is the card's balance, so another asset leaves it alone and changes the
        // currency and places of the estimate.
        clampToMax();
        handleCurrency(card_, asset);
    } else {
        setMax(asset->balance);
        // Needs the new cap from setMax(): with 80 typed, a pick of an asset holding 50 leaves 50
        // in the field and a note that says why.
        clampToMax();
        handleCurrency(asset);
    }
    if (assetChanged) {
        auto block = assetChanged; // the block may replace itself
        block(*asset);
    }
}

// Follows a new balance of the same asset. Outside the add-card style assetChanged is not called,
// since the owner's choice of asset still stands.
void DepositAmountView::balanceDidChange()
{
    const auto asset = selectAssetView->asset();
    if (!asset) {
        return;
    }
    if (isAddCardStyle_) {
        assetDidChange(); // the form decides Apply on the asset's balance
        return;
    }
    if (!isToWalletStyle_) {
        setMax(asset->balance); // the same currency: the rate line stands
    }
    clampToMax();
    updateBorder();
}

void DepositAmountView::writeInfo(const std::string& text)
{
    // Moving the number on makes a rate answer still under way out of date, so it cannot replace
    // this text. setInfoText() leaves the number alone because the rate answers themselves write
    // through it.
    ++infoGeneration_;
    setInfoText(text);
}

void DepositAmountView::setInfoText(const std::string& text)
{
    infoText_ = text;
    showInfo();
}

// The currency the typed amount is counted in: the card's in the to-wallet style, otherwise the
// chip's asset's. Empty while there is none.
std::string DepositAmountView::amountCurrency() const
{
    if (isToWalletStyle_) {
        return card_ ? card_->currency : "";
    }
    const auto& asset = selectAssetView->asset();
    return asset ? asset->currency : "";
}

std::optional<std::string> DepositAmountView::limitNote() const
{
    if (isAddCardStyle_) {
        // The fee box shows a fee, no amount of the user's: it tells only a fee the balance
        // cannot pay, which is why the form keeps Apply off.
        const auto& asset = selectAssetView->asset();
        if (!fee_ || !asset || !isGreatThan(*fee_, asset->balance)) {
            return std::nullopt;
        }
        return RS::fee_Over_Available(asset->balance + " " + asset->currency, *fee_ + " " + asset->currency);
    }
    const std::string text = field->text().value_or("");
    const std::string currency = amountCurrency();
    // Without a currency the cap stands alone, so no stray space follows it.
    const std::string available = RS::amount_Over_Available(currency.empty() ? max_ : max_ + " " + currency);
    const auto kept = places();
    // The cap comes before the decimal places. A lowered amount equals the cap and so fits, but
    // the note stays until the text or the cap changes.
    if (isGreatThan(text, max_) || (lowered_ && text == *lowered_)) {
        return available;
    }
    // A refused keystroke leaves no trace in the text, so the flag has to carry it. With two
    // places and 1.23 in the field, a further 4 is refused: the text still fits, yet the note
    // appears.
    if (kept && (!Common::fitsPlaces(text, *kept) || placesRefused_)) {
        return amountPlacesNote(*kept);
    }
    return std::nullopt;
}

void DepositAmountView::updateNote()
{
    note_ = limitNote();
    showInfo();
}

void DepositAmountView::showInfo()
{
    // The note covers infoText_ without overwriting it, so the rate line comes back once the note
    // is gone.
    infoLabel_->setText(note_ ? *note_ : infoText_);
    infoLabel_->setTextColor(note_ ? Color::systemRed() : Color::subText());
    if (isTransferStyle_) {
        // The note takes the row of the dot and "Exchange" while it stands.
        infoLabel_->setHidden(!note_);
        dotView_->setHidden(note_.has_value());
        exchangeButton_->setHidden(note_.has_value());
    }
}

void DepositAmountView::requestRate(const std::string& from, const std::string& to,
                                    std::function<void(DepositAmountView&, const CurrencyRateModel&)> write)
{
    // Numbers this request before it is sent. If request 5 is still under way when another pair is
    // asked for as 6, answer 5 no longer matches and is dropped, whichever comes first.
    const std::uint64_t generation = ++infoGeneration_;
    CurrencyRateManager::currency(
        from, to, [weak = weakOf(this), generation, write](const std::optional<CurrencyRateModel>& rate) {
            auto self = weak.lock();
            if (!self || self->infoGeneration_ != generation) {
                return;
            }
            if (rate) {
                write(*self, *rate);
            } else {
                self->setInfoText(""); // never the line of another pair
            }
        });
}

void DepositAmountView::handleCurrency(const std::optional<AssetBalanceModel>& asset)
{
    if (!asset) {
        return;
    }
    requestRate(asset->currency, "USD",
                [](DepositAmountView& self, const CurrencyRateModel& rate) { self.setInfoText(rateText(rate)); });
}

void DepositAmountView::handleCurrency(const std::optional<CardModel>& card, const std::optional<AssetBalanceModel>& asset)
{
    if (!card || !asset) {
        return;
    }
    // The amount is read when the rate arrives, not when it was asked for.
    requestRate(card->currency, asset->currency, [places = asset->decimalPlaces](DepositAmountView& self,
                                                                                  const CurrencyRateModel& rate) {
        const std::string estimate = creditedAmount(self.field->text().value_or(""), rate.value, places);
        self.setInfoText(rateText(rate) + " " + RS::estimateed_Recharge(estimate + " " + rate.currencyTo));
    });
}

// Turns the row round: the field goes to the left, the chip to the right, and an arrow stands
// between them. The row's border and the "All" label go, and the field and the chip get their own
// rounded corners.
void DepositAmountView::toWalletStyle()
{
    isToWalletStyle_ = true;
    selectAssetView->snp().remakeConstraints([](ConstraintMaker& make) { make.right().top().bottom().equalToSuperview(); });
    selectAssetView->layer()->cornerRadius = 6;
    fieldContainer_->layer()->borderWidth = 0;
    field->setRightView(nullptr);
    field->layer()->borderWidth = 0.5;
    field->layer()->borderColor = Color::border();
    field->layer()->cornerRadius = 6;
    auto arrow = make<UIImageView>(RI::icon_to());
    // Added before it is constrained, since constraints between two views need a common ancestor.
    addSubview(arrow);
    arrow->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{16, 16});
        make.centerY().equalToSuperview();
        make.right().equalTo(selectAssetView->snp().left()).offset(-12);
    });
    field->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.left().top().bottom().equalToSuperview();
        make.right().equalTo(arrow->snp().left()).offset(-12);
    });
}

void DepositAmountView::updateCardWhenToWalletStyle(const std::optional<CardModel>& card)
{
    if (!card) {
        return;
    }
    // Stored before setMax(), which draws the note at once and reads this card's currency and
    // places for it.
    card_ = card;
    setMax(card->balance);
    field->setLeftView(currencyBox(card->currency));
    if (clampToMax()) {
        return; // the pipeline then writes the estimate
    }
    handleCurrency(card_, selectAssetView->asset());
}

void DepositAmountView::transferStyle()
{
    isTransferStyle_ = true;
    infoLabel_->setHidden(true);
    dotView_->setHidden(false);
    exchangeButton_->setHidden(false);
    // Settles the three visibilities above: a note already standing takes the row back from the
    // dot and the button.
    showInfo();
}

void DepositAmountView::update(const std::string& issuingFee, const CurrencyRateModel& currencyRate)
{
    // Stored before the event below, which leads to limitNote() and its comparison of the fee with
    // the balance.
    fee_ = issuingFee;
    // A text to look at, not a number: a fee of 10 in USD reads "10USD". For this reason the
    // add-card style skips the cap in textReported() and the check in amountFits().
    field->setText(issuingFee + currencyRate.currencyFrom);
    field->sendActions(UIControlEvents::valueChanged);
    exchangeButton_->setTitle(rateText(currencyRate), UIControlState::normal);
}

void DepositAmountView::addCardStyle()
{
    isAddCardStyle_ = true;
    titleLabel_->setText(RS::issuing_Fee());
    infoLabel_->setHidden(false);
    dotView_->setHidden(false);
    exchangeButton_->setHidden(false);
    field->setUserInteractionEnabled(false);
    field->setFont(UIFontExt::roboto_medium(14));
    field->setTextAlignment(NSTextAlignment::right);
    field->setRightView(amountSideSpacer());
    if (const auto& asset = selectAssetView->asset()) {
        // Going through writeInfo() also drops the USD rate asked for when the view was made,
        // which would otherwise replace this line.
        writeInfo(RS::available_Amount(asset->balance + " " + asset->currency));
    }
    exchangeButton_->setImage(nullptr, UIControlState::normal);
    // Stands until update() brings the fee and its rate.
    exchangeButton_->setTitle("1USD = 1USD", UIControlState::normal);
    infoLabel_->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(amountSideInset);
        make.right().equalToSuperview().offset(-amountSideInset);
        make.top().equalTo(fieldContainer_->snp().bottom()).offset(16);
    });
    // The bottom edge now hangs on this button, which is why the info label was remade without
    // one. The height becomes 106 + text + 24 + 16, that is 146 plus the text.
    exchangeButton_->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.height().equalTo(16);
        make.centerX().equalToSuperview();
        make.top().equalTo(infoLabel_->snp().bottom()).offset(24);
        make.bottom().equalToSuperview();
    });
    dotView_->snp().remakeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{6, 6});
        make.centerY().equalTo(exchangeButton_);
        make.right().equalTo(exchangeButton_->snp().left()).offset(-10);
    });
}

void DepositAmountView::layoutSubviews()
{
    BaseView::layoutSubviews();
    // Repeated on each layout pass, because the button's title changes with the rate and its
    // content has to be placed anew.
    adjust(*exchangeButton_, UIButtonPosition::left, 8);
}

std::optional<bool> DepositAmountView::textFieldShouldBeginEditing(UITextField&)
{
    // Affects the border's colour alone; the amount may be edited either way.
    editing_ = true;
    updateBorder();
    return true;
}

std::optional<bool> DepositAmountView::textFieldShouldEndEditing(UITextField&)
{
    editing_ = false;
    updateBorder();
    return true;
}

std::optional<bool> DepositAmountView::textField(UITextField& textField, NSRange range, const std::string& replacement)
{
    // Without a card or asset there is no number of places to hold to, and the plain filter
    // decides.
    const auto kept = places();
    if (!kept) {
        return Common::amountInput(textField, range, replacement);
    }
    // The strict filter runs first; the plain one then tells why it refused. With two places, a 5
    // after 0.00 passes the plain filter only and brings the places note, while input that both
    // refuse is dropped silently.
    if (Common::amountInput(textField, range, replacement, *kept)) {
        return true;
    }
    // An amount the plain filter takes is refused for its decimal places: say so.
    if (Common::amountInput(textField, range, replacement)) {
        placesRefused_ = true;
        updateNote();
    }
    return false;
}

// The places follow the currency of the amount: the card's in the to-wallet style, the asset's
// otherwise. No value means no limit, not zero places.
std::optional<std::int64_t> DepositAmountView::places() const
{
    if (isToWalletStyle_) {
        return card_ ? std::optional(card_->decimalPlaces) : std::nullopt;
    }
    const auto& asset = selectAssetView->asset();
    return asset ? std::optional(asset->decimalPlaces) : std::nullopt;
}

bool DepositAmountView::amountFits() const
{
    const std::string text = field->text().value_or("");
    if (isAddCardStyle_) {
        return true; // the fee box shows a fee, no amount of the user's
    }
    const auto kept = places();
    // With a cap of 100 and two places, 100 fits, while 100.01 is above the cap and 1.005 has a
    // place too many.
    return !isGreatThan(text, max_) && (!kept || Common::fitsPlaces(text, *kept));
}

void DepositAmountView::setPresetAmount(const std::string& amount)
{
    // Remembered so that later changes of the cap leave this text as written. A preset above the
    // cap therefore stays and is shown as not fitting.
    preset_ = amount;
    field->setText(amount);
    // No event is sent for the preset, so amountChanged is not called and the border and note have
    // to be refreshed here.
    updateBorder();
}

void DepositAmountView::updateBorder()
{
    const bool fits = amountFits();
    if (fits != fitted_) {
        // Stored before the block is called, so a block that leads back here finds no difference
        // and does not call itself again. Only a flip between fitting and not fitting is reported.
        fitted_ = fits;
        if (fitChanged) {
            auto block = fitChanged;
            block();
        }
    }
    if (isToWalletStyle_) {
        // The row's own border is hidden in this style: the field's border tells.
        fieldContainer_->layer()->borderColor = editing_ ? Color::text() : Color::border();
        field->layer()->borderColor = fits ? Color::border() : Color::systemRed();
    } else {
        // An amount that does not fit outranks the focus colour, so the row stays red while it is
        // being edited.
        fieldContainer_->layer()->borderColor = !fits ? Color::systemRed() : editing_ ? Color::text() : Color::border();
    }
    updateNote();
}

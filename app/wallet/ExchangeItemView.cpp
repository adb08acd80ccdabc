/*
 * Builds one side of an exchange: a tappable currency chip and an amount field, editable for the
 * pay role and read-only for the receive role. The role is fixed at construction and decides the
 * keyboard, the edit subscription and the hint. Keystrokes pass through the delegate filter first;
 * the resulting text then recolours the field and goes to the host's block. setAsset() supplies
 * the balance and decimal places that both the filter and the fit check use.
 */
#include "app/wallet/ExchangeItemView.hpp"

#include "app/extensions/AmountNotes.hpp"
#include "app/extensions/AttributedStringExt.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonInputFilters.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/StringOperation.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/UITextFieldRx.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

std::string string(ExchangeItemType type)
{
    return type == ExchangeItemType::pay ? RS::you_Pay() : RS::you_Receive();
}

void ExchangeItemView::initialize()
{
    BaseView::initialize();
    setupViews();
}

void ExchangeItemView::setupViews()
{
    iconImageView_ = make<UIImageView>();
    titleLabel_ = chain<UILabel>().text("").textColor(Color::text()).font(UIFontExt::system(14));
    arrowImageView_ = make<UIImageView>(RI::icon_arrow_down());
    tapContainer_ = make<UIView>();
    addViewAction(*tapContainer_, [weak = weakOf(this)](UIView&) {
        auto self = weak.lock();
        if (self && self->currencyTapped) {
            // Calls a copy, so the handler may replace or clear currencyTapped without destroying
            // the function that is running.
            auto block = self->currencyTapped;
            block();
        }
    });
    appendSubviews(*tapContainer_, {iconImageView_, titleLabel_, arrowImageView_});
    subtitleLabel_ = chain<UILabel>().text(string(itemType_)).textColor(Color::subText()).font(UIFontExt::roboto(14));
    textField_ = make<UITextField>();
    textField_->setBorderStyle(UITextBorderStyle::none);
    textField_->setFont(UIFontExt::roboto(20));
    textField_->setTextColor(Color::text());
    textField_->setTextAlignment(NSTextAlignment::right);
    textField_->setDelegate(sharedOf(this));
    if (itemType_ == ExchangeItemType::pay) {
        textField_->keyboardType = UIKeyboardType::decimalPad;
        rx::text(textField_).orEmpty()
            .subscribe([weak = weakOf(this)](const std::string& text) {
                auto self = weak.lock();
                if (self) {
                    // Recolours before telling the host, so the field already shows whether the
                    // amount fits when the host's block runs.
                    self->showFit();
                }
                if (self && self->amountChangedBlock) {
                    auto block = self->amountChangedBlock;
                    block(text);
                }
            })
            .disposed(disposeBag);
    } else {
        textField_->setEnabled(false);
    }
    // The caption and the chip hold to their content size, and the amount field gives way to take
    // the remaining width.
    chain(subtitleLabel_).huggingMore();
    chain(tapContainer_).huggingMore();
    chain(textField_).huggingLess();
    appendSubviews(*this, {tapContainer_, subtitleLabel_, textField_});

    tapContainer_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().centerY().equalToSuperview();
        make.width().equalTo(100);
    });
    // Pinned to the top and bottom of the chip, so the 28-point icon also sets the chip's height.
    iconImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().top().bottom().equalToSuperview();
        make.size().equalTo(CGSize{28, 28});
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(10);
        make.centerY().equalTo(iconImageView_);
    });
    // The arrow has a fixed place and does not follow the text: 28 for the icon plus 56 puts it at
    // 84, and its 16 points end exactly at the chip's width of 100. The currency starts at 38,
    // which leaves it 46 points before the arrow.
    arrowImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{16, 16});
        make.left().equalTo(iconImageView_->snp().right()).offset(56);
        make.centerY().equalToSuperview();
    });
    subtitleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.top().right().equalToSuperview();
        make.height().equalTo(18);
    });
    // These heights close the vertical chain that gives the row its height: 18 for the caption, 8
    // of gap and 24 for the field make 50.
    textField_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(subtitleLabel_->snp().bottom()).offset(8);
        make.left().equalTo(tapContainer_->snp().right()).offset(16);
        make.right().bottom().equalToSuperview();
        make.height().equalTo(24);
    });
}

void ExchangeItemView::setAsset(const std::optional<AssetBalanceModel>& asset)
{
    if (!asset) {
        return;
    }
    asset_ = asset;
    setImageUrl(iconImageView_, asset->icon);
    titleLabel_->setText(asset->currency);
    if (itemType_ == ExchangeItemType::pay) {
        auto hint = toATTRM(RS::available_Amount(asset->balance),
                            TextAttributes{.font = UIFontExt::roboto(14), .foregroundColor = Color::subText()});
        // The whole hint is styled at size 14 first; only the part matching the balance is then
        // enlarged to 20.
        changeTextFont(hint, asset->balance, UIFontExt::roboto(20));
        textField_->setAttributedPlaceholder(toATTR(hint));
        // The typed text stays while the balance or the decimal places may have changed, so its
        // colour has to be worked out again.
        showFit();
    } else {
        textField_->setAttributedPlaceholder(toATTR("0.00", TextAttributes{.foregroundColor = Color::subText()}));
    }
}

std::optional<bool> ExchangeItemView::textField(UITextField& textField, NSRange range, const std::string& replacement)
{
    if (asset_) {
        return Common::amountInput(textField, range, replacement, asset_->decimalPlaces);
    }
    // Until an asset is set there is no decimal limit of its own to pass, so the filter runs with
    // its default.
    return Common::amountInput(textField, range, replacement);
}

// Both limits must hold. With a balance of "100.5" and 2 decimal places, "100.5" fits because
// equality is allowed, "101" exceeds the balance, and "1.234" has one place too many.
bool ExchangeItemView::amountFits() const
{
    const std::string text = textField_->text().value_or("");
    return itemType_ != ExchangeItemType::pay || !asset_ ||
           (!isGreatThan(text, asset_->balance) && Common::fitsPlaces(text, asset_->decimalPlaces));
}

std::optional<std::string> ExchangeItemView::misfitNote() const
{
    if (amountFits()) {
        return std::nullopt;
    }
    // Reached only when amountFits() is false, which requires the pay role and a set asset; the
    // dereferences of asset_ depend on that.
    return amountMisfitNote(textField_->text().value_or(""), asset_->balance, asset_->balance + " " + asset_->currency,
                            asset_->decimalPlaces);
}

void ExchangeItemView::showFit()
{
    textField_->setTextColor(amountFits() ? Color::text() : Color::systemRed());
}

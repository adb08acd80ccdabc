/*
 * Builds a picker row from fixed offsets and fills its two labels from a card record. setupViews()
 * makes the views, so it has to run before setCard() receives an actual card. The check mark is
 * only placed here; no code in the row reacts to selection.
 */
#include "app/card/funding/DepositCardSheetCell.hpp"

#include "app/card/model/CommonCardNumber.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void DepositCardSheetCell::setupViews()
{
    BaseTableViewCell::setupViews();
    iconImageView_ = make<UIImageView>(RI::icon_deposit_card());
    titleLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto_medium(18));
    subtitleLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(14));
    selectedImageView_ = make<UIImageView>(RI::icon_checkmark());
    // The constraints below tie these views to each other, so they need their common parent first.
    appendSubviews(*contentView(), {iconImageView_, titleLabel_, subtitleLabel_, selectedImageView_});

    iconImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(36);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{28, 28});
    });
    // Text starts at 36 + 28 + 16 = 80 from the left. The title spans 15 to 37 and the subtitle
    // begins at 39. The right bounds are upper limits: short text keeps its own width, long text
    // ends 16 before the check mark.
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(iconImageView_->snp().right()).offset(16);
        make.right().lessThanOrEqualTo(selectedImageView_->snp().left()).offset(-16);
        make.top().equalToSuperview().offset(15);
        make.height().equalTo(22);
    });
    subtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_->snp().left());
        make.right().lessThanOrEqualTo(selectedImageView_->snp().left()).offset(-16);
        make.top().equalTo(titleLabel_->snp().bottom()).offset(2);
    });
    selectedImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-36);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{24, 24});
    });
}

void DepositCardSheetCell::setCard(const std::optional<CardModel>& card)
{
    // Stored before the check, so after an empty assignment card() holds nothing while the labels
    // keep their texts.
    card_ = card;
    if (!card) {
        return;
    }
    titleLabel_->setText(Common::lastFourCharacters(card->cardNumber));
    std::string balance = "(";
    balance += RS::balance();
    balance += ": ";
    balance += card->balance;
    balance += ")";
    subtitleLabel_->setText(balance);
}

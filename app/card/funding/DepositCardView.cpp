/*
 * Shows the chosen card in a tappable row and owns the sheet for choosing another. initialize()
 * fixes the frame and builds the views, setCard() fills the labels, and a tap goes through
 * cardSheet(), which makes the sheet on demand. The row itself does not listen to the sheet: a
 * choice reaches it when the owner of the sheet's callback calls setCard().
 */
#include "app/card/funding/DepositCardView.hpp"

#include "app/card/funding/DepositCardSheet.hpp"
#include "app/card/model/CommonCardNumber.hpp"
#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void DepositCardView::initialize()
{
    BaseView::initialize();
    // The height is the sum of the parts laid out in setupViews(): title 18 + gap 16 + box 58 =
    // 92. A change to one of them has to be carried over here.
    setFrame({0, 0, screenWidth(), 92});
    setupViews();
}

void DepositCardView::setupViews()
{
    titleLabel_ = chain<UILabel>().text(RS::received_Card()).textColor(Color::text()).font(UIFontExt::roboto_medium(14));
    cardContainer_ = chain<UIView>().bgColor(Color::lightBackground()).cornerRadius(6);
    cardImageView_ = make<UIImageView>(RI::icon_deposit_card());
    cardNumberLabel_ = chain<UILabel>().textColor(Color::text()).font(UIFontExt::roboto_medium(18));
    cardSubtitleLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(12));
    arrowImageView_ = make<UIImageView>(RI::icon_arrow());
    appendSubviews(*cardContainer_, {cardImageView_, cardNumberLabel_, cardSubtitleLabel_, arrowImageView_});
    appendSubviews(*this, {titleLabel_, cardContainer_});
    // The action is attached to this same view, so a strong capture would make the row keep itself
    // alive. The sheet is fetched at the tap, not here, which leaves it unmade until it is needed.
    addViewAction(*this, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            self->cardSheet()->showPopup(BasePopupView::Style::actionSheet);
        }
    });

    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.top().equalToSuperview();
        make.height().equalTo(18);
    });
    cardContainer_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.top().equalTo(titleLabel_->snp().bottom()).offset(16);
        make.height().equalTo(58);
    });
    cardImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(16);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{28, 28});
    });
    arrowImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-16);
        make.centerY().equalToSuperview();
        make.size().equalTo(CGSize{16, 16});
    });
    // Inside the 58-high box the number spans 10 to 32 and the subtitle 34 to 50, leaving 8 below.
    // Both start at 16 + 28 + 10 = 54 from the box's left edge and end at least 10 before the
    // arrow.
    cardNumberLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(cardImageView_->snp().right()).offset(10);
        make.right().lessThanOrEqualTo(arrowImageView_->snp().left()).offset(-10);
        make.top().equalToSuperview().offset(10);
        make.height().equalTo(22);
    });
    cardSubtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(cardNumberLabel_->snp().left());
        make.right().lessThanOrEqualTo(arrowImageView_->snp().left()).offset(-10);
        make.top().equalTo(cardNumberLabel_->snp().bottom()).offset(2);
        make.height().equalTo(16);
    });
}

void DepositCardView::setCard(const std::optional<CardModel>& card)
{
    // An empty assignment still clears card_, so a sheet made after it starts without a current
    // card although the labels show the earlier one.
    card_ = card;
    if (!card) {
        return;
    }
    cardNumberLabel_->setText(Common::lastFourCharacters(card->cardNumber));
    cardSubtitleLabel_->setText(RS::immediate_Receipt());
}

const std::shared_ptr<DepositCardSheet>& DepositCardView::cardSheet()
{
    // card_ is handed over in this branch alone, so the order of calls matters: setCard() followed
    // by the first cardSheet() gives the sheet that card, the reverse order gives it none.
    if (!cardSheet_) {
        cardSheet_ = make<DepositCardSheet>();
        cardSheet_->card = card_;
    }
    return cardSheet_;
}

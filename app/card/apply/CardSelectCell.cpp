/*
 * The views are built once in setupViews; after that, setCard fills in a product and setSelectFlag
 * shows or hides the selection picture. The two setters don't touch each other's state, so whoever
 * reuses a cell has to call both to bring it fully up to date. Both use the views without a null
 * check and therefore need setupViews to have run.
 */
#include "app/card/apply/CardSelectCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/PicturePlaceholders.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIImageViewRemoteImage.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

CGSize CardSelectCell::itemSize() const
{
    return {85 * widthScale(), 91 * widthScale()};
}

void CardSelectCell::setupViews()
{
    BaseCollectionViewCell::setupViews();
    const CGFloat scale = widthScale();
    auto& content = *contentView();
    content.setBackgroundColor(Color::lightBackground1());
    selectImageView_ = make<UIImageView>(RI::icon_apply_card_selected());
    selectImageView_->setHidden(true);
    cardImageView_ = make<UIImageView>();
    cardImageView_->contentMode = UIViewContentMode::scaleAspectFit; // a card keeps its proportions
    titleLabel_ = chain<UILabel>()
                      .textColor(Color::text())
                      .font(UIFontExt::roboto(11 * scale))
                      .txtAlignment(NSTextAlignment::center)
                      .numOfLines(0);
    // Order sets the stacking: the selection picture goes in first and so lies behind the card and
    // the name. The views must share a parent before the constraints below can tie them together.
    appendSubviews(content, {selectImageView_, cardImageView_, titleLabel_});
    selectImageView_->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
    cardImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(68 * scale);
        make.height().equalTo(36 * scale);
        make.centerX().equalToSuperview().offset(-1.5 * scale);
        make.top().equalToSuperview().offset(18 * scale);
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview().offset(-1.5 * scale);
        make.top().equalTo(cardImageView_->snp().bottom()).offset(12);
        // With the centre fixed, this lower bound also limits the width and makes a long name
        // wrap. At scale 1 the centre is at 42.5 - 1.5 = 41, so the label is at most 82 wide and
        // ends inside the 85 of the cell.
        make.left().greaterThanOrEqualToSuperview();
    });
}

void CardSelectCell::setCard(const std::optional<CardTypeModel>& card)
{
    // Returning here leaves card_, the name and the picture as they were; passing none doesn't
    // empty a cell.
    if (!card) {
        return;
    }
    card_ = card;
    titleLabel_->setText(card->name);
    if (card->u_styleConfig) {
        // The same address again keeps its load going; another one replaces it.
        setImageUrl(cardImageView_, card->u_styleConfig->miniIcon, cardThumbnailPlaceholder());
    } else {
        setImageUrl(cardImageView_, ""); // clears the picture and drops a pending load
    }
}

void CardSelectCell::setSelectFlag(bool selectFlag)
{
    selectFlag_ = selectFlag;
    selectImageView_->setHidden(!selectFlag);
}

/*
 * Wraps a card face in a carousel cell and derives the cell's size from the screen: 390 wide gives
 * a width of 342, divided by cardScale() for the height.
 */
#include "app/card/view/CardCycleCell.hpp"

#include "app/card/view/CardView.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

CGSize CardCycleCell::itemSize() const
{
    const CGFloat width = screenWidth() - 48;
    return {width, width / cardScale()};
}

void CardCycleCell::setupViews()
{
    BaseCollectionViewCell::setupViews();
    cardView_ = make<CardView>();
    contentView()->addSubview(cardView_);
    cardView_->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview(); });
}

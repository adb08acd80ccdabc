/*
 * Adds an empty, vertically centred image view to the text row and leaves the value's constraints
 * as they are, so an image here would not push the value aside.
 */
#include "app/base/cell/BaseTextSelectionCell.hpp"

#include "app/extensions/Chain.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void BaseTextSelectionCell::setupViews()
{
    BaseTextCell::setupViews();
    selectImageView_ = chain<UIImageView>().asChildOf(*contentView());
    selectImageView_->sizeToFit();
    selectImageView_->snp().makeConstraints([](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-15);
        make.centerY().equalToSuperview();
        keepEmptyImageViewSmall(make);
    });
}

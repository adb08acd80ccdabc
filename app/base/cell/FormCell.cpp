/*
 * Shows one string in a centred, wrapping label that fills the cell. setText() writes to the label
 * directly, so setupViews() must have run before it.
 */
#include "app/base/cell/FormCell.hpp"

#include "app/base/view/EdgeLabel.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void FormCell::setupViews()
{
    BaseCollectionViewCell::setupViews();
    contentView()->setBackgroundColor(UIColor::clear());
    auto label = make<EdgeLabel>();
    label->setEdge(UIEdgeInsets{8, 15, 8, 15});
    textLabel_ = label;
    textLabel_->setBackgroundColor(UIColor::clear());
    textLabel_->setTextColor(Color::text());
    textLabel_->setFont(UIFontExt::system(12));
    textLabel_->setTextAlignment(NSTextAlignment::center);
    textLabel_->setNumberOfLines(0);
    // Added to the cell itself and not to contentView(), so the edge constraints below follow the
    // cell's own bounds.
    addSubview(textLabel_);
    textLabel_->snp().makeConstraints([](ConstraintMaker& make) { make.edges().equalToSuperview(); });
}

void FormCell::setText(std::string text)
{
    text_ = std::move(text);
    textLabel_->setText(text_);
}

/*
 * Draws a filter option as a rounded pill whose colours show whether it is selected. itemSize()
 * works out the pill's size from the text alone, without a cell, so its font and height must match
 * those in setupViews().
 */
#include "app/tools/filter/FilterCell.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/StringMeasure.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <limits>

CGSize FilterCell::itemSize(const std::string& text)
{
    // The huge width limit keeps the text on one line. The 32 added leaves 16 on both sides of the
    // centred text: a text 50 wide gives a cell of 82 by 38.
    const CGFloat width = sizeFor(text, std::numeric_limits<float>::max(), 38, UIFontExt::roboto(14)).width;
    return {width + 32, 38};
}

void FilterCell::setupViews()
{
    BaseCollectionViewCell::setupViews();
    // The radius of 19 is half the height of 38, which makes the ends full half circles.
    textLabel_ = chain<UILabel>()
                     .textColor(Color::text())
                     .font(UIFontExt::roboto(14))
                     .txtAlignment(NSTextAlignment::center)
                     .cornerRadius(19)
                     .asChildOf(*contentView());
    textLabel_->layer()->borderWidth = 1;
    textLabel_->layer()->borderColor = Color::border();
    textLabel_->snp().makeConstraints([&](ConstraintMaker& make) { make.edges().equalToSuperview(); });
}

void FilterCell::setModel(const std::optional<FilterModel>& model)
{
    model_ = model;
    if (!model) {
        return;
    }
    textLabel_->setText(model->text);
    const bool selected = model->selectFlag;
    // Both states set all three colours, so a cell that showed a selected option returns fully to
    // the plain look when given an unselected one.
    textLabel_->setBackgroundColor(selected ? Color::theme() : Color::lightBackground1());
    textLabel_->setTextColor(selected ? UIColor::fromRGB(0xFFFFFF) : Color::text());
    textLabel_->layer()->borderColor = selected ? Color::theme() : Color::border();
}

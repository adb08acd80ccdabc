/*
 * Lays out two labels of one line each, one above the other, across the width of the view. The
 * text constructor keeps the texts and options and sets builds_; initialize() checks that flag
 * before setupViews() creates and constrains the labels.
 */
#include "app/base/view/TitleValueLabelView.hpp"

#include "app/extensions/Chain.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

TitleValueLabelView::TitleValueLabelView(std::string topText, std::string bottomText, TitleValueLabelViewOptions options)
    : UIView(CGRect{}), builds_(true), topText_(std::move(topText)), bottomText_(std::move(bottomText)),
      options_(std::move(options))
{
}

void TitleValueLabelView::initialize()
{
    UIView::initialize();
    if (builds_) {
        setupViews();
    }
}

void TitleValueLabelView::setupViews()
{
    const auto& o = options_;
    topLabel_ = chain<UILabel>()
                    .text(topText_)
                    .font(o.topFont)
                    .textColor(o.topTextColor)
                    .txtAlignment(o.topAlign)
                    .asChildOf(*this);
    bottomLabel_ = chain<UILabel>()
                       .text(bottomText_)
                       .font(o.bottomFont)
                       .textColor(o.bottomTextColor)
                       .txtAlignment(o.bottomAlign)
                       .asChildOf(*this);

    topLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview();
        make.left().equalToSuperview().offset(o.sideMargin);
        // The right offset is negative because it counts from the superview's right edge: with a
        // margin of 10 in a 200 wide view the label runs from 10 to 190.
        make.right().equalToSuperview().offset(-o.sideMargin);
        make.height().equalTo(o.topFont.lineHeight());
    });
    bottomLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(topLabel_->snp().bottom()).offset(o.spacing);
        make.left().equalToSuperview().offset(o.sideMargin);
        make.right().equalToSuperview().offset(-o.sideMargin);
        make.height().equalTo(o.bottomFont.lineHeight());
        // Ties the last label to the bottom edge, so the view's height follows from its content:
        // 17 + 4 + 15 = 36 for those line heights and gap.
        make.bottom().equalToSuperview();
    });
}

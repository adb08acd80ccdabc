#include "app/base/view/HorizonalTitleValueView.hpp"

#include "app/extensions/Chain.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

HorizonalTitleValueView::HorizonalTitleValueView(std::string leftText, std::string rightText,
                                                 HorizonalTitleValueViewOptions options)
    : UIView(CGRect{}), builds_(true), leftText_(std::move(leftText)), rightText_(std::move(rightText)),
      options_(std::move(options))
{
}

void HorizonalTitleValueView::initialize()
{
    UIView::initialize();
    if (builds_) {
        setupViews();
    }
}

namespace {

// The smallest share of its size a limited label's font shrinks to: a text up to four times the
// limit width fits it. The platform label shrinks only down to a minimum scale, and its default
// of 0 means "never smaller", so the text would be cut instead.
constexpr CGFloat kMinimumScaleFactor = 0.25;

// A label of a limit width draws its text smaller when it does not fit that width.
void shrinkToFit(UILabel& label, bool limited)
{
    label.setAdjustsFontSizeToFitWidth(limited);
    if (limited) {
        label.setMinimumScaleFactor(kMinimumScaleFactor);
    }
}

} // namespace

void HorizonalTitleValueView::setupViews()
{
    const auto& o = options_;
    leftLabel_ = chain<UILabel>()
                     .text(leftText_)
                     .font(o.leftFont)
                     .textColor(o.leftTextColor)
                     .txtAlignment(o.leftAlign)
                     .huggingMore()
                     .asChildOf(*this);
    rightLabel_ = chain<UILabel>()
                      .text(rightText_)
                      .font(o.rightFont)
                      .textColor(o.rightTextColor)
                      .txtAlignment(o.rightAlign)
                      .asChildOf(*this);

    leftLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview();
        make.height().equalTo(o.leftFont.lineHeight());
        make.centerY().equalToSuperview();
        make.top().greaterThanOrEqualToSuperview();
        if (o.leftLimitWidth) {
            make.width().equalTo(*o.leftLimitWidth);
        }
    });
    rightLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        if (o.isGreaterThanOrEqualTo) {
            make.left().greaterThanOrEqualTo(leftLabel_->snp().right()).offset(o.spacing);
        } else {
            make.left().equalTo(leftLabel_->snp().right()).offset(o.spacing);
        }
        make.centerY().equalToSuperview();
        make.right().equalToSuperview();
        make.height().equalTo(o.rightFont.lineHeight());
        make.top().greaterThanOrEqualToSuperview();
        if (o.rightLimitWidth) {
            make.width().equalTo(*o.rightLimitWidth);
        }
    });
    shrinkToFit(*leftLabel_, o.leftLimitWidth.has_value());
    shrinkToFit(*rightLabel_, o.rightLimitWidth.has_value());
}

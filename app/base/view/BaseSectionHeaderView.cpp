/*
 * Builds a titled strip in two steps: the constructor stores the title and fixes the frame, and
 * initialize creates the label.
 */
#include "app/base/view/BaseSectionHeaderView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

BaseSectionHeaderView::BaseSectionHeaderView(std::string title, CGFloat height)
    : UIView(CGRect{0, 0, screenWidth(), height}), title_(std::move(title))
{
}

void BaseSectionHeaderView::initialize()
{
    UIView::initialize();
    // Tests whether a title was given, not whether it has text: an empty string still gets a label
    // and the background.
    if (title_) {
        setupViews();
    }
}

void BaseSectionHeaderView::setupViews()
{
    setBackgroundColor(Color::lightBackground());
    titleLabel_ = chain<UILabel>()
                      .text(*title_)
                      .font(UIFontExt::system(12))
                      .textColor(Color::text())
                      .sizeToFit(true)
                      .asChildOf(*this);
    // No right edge is set, so the label keeps its natural width.
    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.centerY().equalToSuperview();
    });
}

/*
 * Wraps the content of a section header or footer in one view that fills it; the title label joins
 * that view on the first textLabel() call, so initialize() must have run before.
 */
#include "platform/ui/lists/UITableViewHeaderFooterView.hpp"

#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/internal/ReusableViews.hpp"

#include <algorithm>

UITableViewHeaderFooterView::UITableViewHeaderFooterView()
    : reuseIdentifier_(takePendingArguments().reuseIdentifier)
{
}

void UITableViewHeaderFooterView::initialize()
{
    UIView::initialize();
    contentView_ = make<UIView>(bounds());
    contentView_->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    addSubview(contentView_);
}

std::shared_ptr<UILabel> UITableViewHeaderFooterView::textLabel()
{
    if (!textLabel_) {
        textLabel_ = make<UILabel>();
        textLabel_->setFont(UIFont::systemFont(13, UIFontWeight::semibold));
        textLabel_->setTextColor(UIColor::fromRGB(0x6D6D72));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

void UITableViewHeaderFooterView::prepareForReuse() {}

void UITableViewHeaderFooterView::layoutSubviews()
{
    UIView::layoutSubviews();
    CGRect b = bounds();
    contentView_->setFrame({0, 0, b.width(), b.height()});
    if (textLabel_) {
        // Sixteen points stay free on each side: a width of 320 leaves the text 288, and a view
        // narrower than 32 gives 0 instead of a negative width.
        CGFloat width = std::max<CGFloat>(0, b.width() - 32);
        CGSize size = textLabel_->sizeThatFits({width, b.height()});
        textLabel_->setFrame({16, (b.height() - size.height) / 2, std::min(size.width, width), size.height});
    }
}

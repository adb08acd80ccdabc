/*
 * Shows one tappable line of text in a section footer. The text and the block are kept in the
 * footer itself, and the label is only their display and tap target.
 */
#include "app/base/view/TextFooterView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

void TextFooterView::setupViews()
{
    BaseHeaderFooterView::setupViews();
    textL_ = chain<UILabel>()
                 .text(text_)
                 .textColor(Color::subText())
                 .font(UIFontExt::system(14))
                 .sizeToFit(true)
                 .asChildOf(*contentView());
    // Registered once: textTapped() reads block_ at each tap, so setBlock() needs no new
    // registration.
    addViewAction(*textL_, bindWeak(this, &TextFooterView::textTapped));
    textL_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.centerY().equalToSuperview();
    });
}

void TextFooterView::setText(const std::string& text)
{
    text_ = text;
    // Uses the label directly, so setupViews() must have run before the first call.
    textL_->setText(text_);
}

void TextFooterView::textTapped()
{
    if (block_) {
        auto block = block_; // the block may replace itself while it runs
        block();
    }
}

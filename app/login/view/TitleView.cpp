/*
 * Builds two stacked labels from a pair of texts, then measures the result to fix the view's
 * frame. The constructor only stores the texts; initialize() uses them up, and until it has run
 * both labels are null and the frame is zero.
 */
#include "app/login/view/TitleView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

TitleView::TitleView(const std::string& title, const std::string& subTitle)
    : BaseView(CGRect{}), texts_(std::make_unique<std::pair<std::string, std::string>>(title, subTitle))
{
}

void TitleView::initialize()
{
    BaseView::initialize();
    // A view made from a frame alone has no texts and keeps the frame it was given.
    if (!texts_) {
        return;
    }
    // Moving the texts out leaves the member null, so a second initialize() would not add the
    // labels again.
    const auto texts = std::move(texts_);
    setupViews(texts->first, texts->second);
    // Must follow setupViews(), since the size comes from the constraints made there.
    const CGSize size = systemLayoutSizeFitting(UIView::layoutFittingCompressedSize);
    setFrame({0, 0, size.width, size.height});
}

void TitleView::setupViews(const std::string& title, const std::string& subTitle)
{
    titleLabel_ = chain<UILabel>()
                      .text(title)
                      .font(UIFontExt::roboto_medium(24))
                      .textColor(Color::text())
                      .txtAlignment(NSTextAlignment::left)
                      .sizeToFit(true)
                      .asChildOf(*this);
    subTitleLabel_ = chain<UILabel>()
                         .text(subTitle)
                         .font(UIFontExt::roboto(14))
                         .textColor(Color::subText())
                         .txtAlignment(NSTextAlignment::left)
                         .sizeToFit(true)
                         .numOfLines(0)
                         .asChildOf(*this);

    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        // The explicit width keeps the compressed measurement from shrinking the view: on a screen
        // 375 wide it gives 24 + 327 + 24.
        make.width().equalTo(screenWidth() - 48);
        make.right().equalToSuperview().offset(-24);
        make.top().equalToSuperview();
    });
    subTitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(titleLabel_);
        make.top().equalTo(titleLabel_->snp().bottom()).offset(16);
        // Closes the vertical chain from top to bottom, which gives the view its height.
        make.bottom().equalToSuperview();
    });
}

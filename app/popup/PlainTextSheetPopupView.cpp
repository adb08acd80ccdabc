/*
 * Shows a title and a text in a bottom sheet whose height is worked out from the measured text.
 * The constructor only stores the two strings; initialize then has setupViews measure the text,
 * set the frame and corners, and add the views with their constraints. The text sits in a scroll
 * view, so all of it can be read even when the screen limits the sheet's height.
 */
#include "app/popup/PlainTextSheetPopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringMeasure.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/core/CGPath.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

#include <algorithm>
#include <limits>

PlainTextSheetPopupView::PlainTextSheetPopupView(std::string title, std::string desc)
    : title_(std::move(title)), desc_(std::move(desc))
{
}

void PlainTextSheetPopupView::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void PlainTextSheetPopupView::setupViews()
{
    // Matches the 15 point margins of the scroll view below. Measured at another width, the text
    // would break into other lines and the height would be wrong.
    const CGFloat textWidth = screenWidth() - 30;
    const CGFloat descHeight =
        sizeFor(desc_, textWidth, std::numeric_limits<float>::max(), UIFontExt::system(14)).height + 1;
    // Taller than the screen, the title and the close area would be out of reach: the sheet
    // stops below the status bar and 44 points more, and the text scrolls in what is left.
    const CGFloat maxHeight = screenHeight() - statusBarHeight() - 44;
    // A text measured at 200 gives a descHeight of 201 and a sheet of 70 + 201 + 45 = 316, unless
    // maxHeight is smaller.
    const CGFloat height = std::min(70 + descHeight + 45, maxHeight);

    setBackgroundColor(Color::background());
    setFrame({0, 0, screenWidth(), height});
    corner(*this, UIRectCorner::topLeft | UIRectCorner::topRight, 25);

    titleLabel_ = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::medium(18)).sizeToFit(true)
                      .asChildOf(*this);
    closeButton_ = chain<UIButton>()
                       .action([weak = weakOf(this)](UIControl&) {
                           // The sheet owns the button and the button owns this action, so a
                           // strong capture would keep the sheet alive.
                           if (auto self = weak.lock()) {
                               self->dismiss();
                           }
                       })
                       .asChildOf(*this);
    descScroll_ = make<UIScrollView>();
    descScroll_->showsVerticalScrollIndicator = true;
    addSubview(descScroll_);
    descLabel_ = chain<UILabel>().text(desc_).textColor(Color::text()).font(UIFontExt::system(14)).numOfLines(0)
                     .asChildOf(*descScroll_);
    // Uses the measured height without the spare point, and the content size below is the same, so
    // scrolling reaches the end of the text and no further.
    descLabel_->setFrame({0, 0, textWidth, descHeight - 1});
    descScroll_->setContentSize({textWidth, descHeight - 1});

    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.top().equalToSuperview().offset(20);
    });
    closeButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(CGSize{44, 44});
        make.centerY().equalTo(titleLabel_);
        make.right().equalToSuperview();
    });
    descScroll_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.top().equalToSuperview().offset(70);
        // The 46 is the 45 below the text plus the spare point. For the sheet of 316 both values
        // are 200 and nothing scrolls; capped at 300, the view gets 184 for the same 200 of text.
        make.height().equalTo(std::min(descHeight - 1, height - 70 - 46));
    });
}

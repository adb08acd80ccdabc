/*
 * Lays out a title and a button side by side in a strip of fixed height and passes taps on to a
 * callback its owner sets. The button is measured once while the views are built, and its picture
 * is put in place again at each layout pass.
 */
#include "app/card/view/BillHeader.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonPlacement.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

BillHeader::BillHeader() : BaseView(CGRect{0, 0, screenWidth(), viewHeight()}), builds_(true) {}

void BillHeader::initialize()
{
    BaseView::initialize();
    if (builds_) {
        setupViews();
    }
}

void BillHeader::setupViews()
{
    setBackgroundColor(Color::lightBackground1());
    titleLabel_ = chain<UILabel>().text(RS::today_Bills()).textColor(Color::text()).font(UIFontExt::roboto(16));
    seeAllButton_ = chain<UIButton>()
                        .normalTitle(RS::see_All())
                        .normalImage(RI::icon_arrow())
                        .normalTitleColor(Color::text())
                        .font(UIFontExt::roboto(14))
                        .action([weak = weakOf(this)](UIControl&) {
                            auto self = weak.lock();
                            // The block is looked up at the tap, so the owner may set or replace
                            // it after the header is built.
                            if (self && self->seeAllBlock) {
                                self->seeAllBlock();
                            }
                        });
    seeAllButton_->sizeToFit();
    CGRect frame = seeAllButton_->frame();
    // sizeToFit leaves no room for the space between title and arrow, so the 8 that layoutSubviews
    // passes to adjust is added here. Both numbers must change together.
    frame.size.width += 8;
    seeAllButton_->setFrame(frame);
    appendSubviews(*this, {titleLabel_, seeAllButton_});

    titleLabel_->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerY().equalToSuperview();
    });
    seeAllButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        // Pins the size measured above, so the measuring has to come before this.
        make.size().equalTo(seeAllButton_->frame().size);
        make.right().equalToSuperview().offset(-24);
        make.centerY().equalToSuperview();
    });
}

void BillHeader::layoutSubviews()
{
    BaseView::layoutSubviews();
    // A header made with a frame is laid out too, but has no button.
    if (seeAllButton_) {
        // The arrow after the words.
        adjust(*seeAllButton_, UIButtonPosition::left, 8);
    }
}

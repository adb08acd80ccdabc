/*
 * Builds a tappable picture with a title, a subtitle and an arrow inside it. The constructor
 * stores the texts, picture and action, and initialization turns them into views in one go. The
 * picture is the parent of the other views and is tied to the tile's edges, so the text column
 * inside it pushes the tile's height outwards.
 */
#include "app/card/view/DailyLimitItemView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

constexpr CGFloat tileSideInset = 24;
constexpr CGFloat textInset = 16;

} // namespace

void DailyLimitItemView::initialize()
{
    BaseView::initialize();
    if (builds_) {
        setupViews();
    }
}

// Meant to run once per tile: it moves action_ into the tap handler, so a second run could not
// rely on finding the action there.
void DailyLimitItemView::setupViews()
{
    backgroundImageView_ = make<UIImageView>(backgroundImage_);
    backgroundImageView_->setClipsToBounds(true);
    // The tile keeps the action for its whole life, through the picture's tap handler.
    addAction(*backgroundImageView_, [action = std::move(action_)](UIImageView&) {
        // Calling an empty std::function would throw, so a tile made without an action is checked
        // here.
        if (action) {
            action();
        }
    });
    addSubview(backgroundImageView_);
    titleLabel_ = chain<UILabel>()
                      .text(title_)
                      .textColor(Color::text())
                      .font(UIFontExt::roboto(14))
                      .numOfLines(0)
                      .asChildOf(*backgroundImageView_);
    subtitleLabel_ = chain<UILabel>()
                         .text(subtitle_)
                         .textColor(Color::subText())
                         .font(UIFontExt::roboto(12))
                         .numOfLines(0)
                         .asChildOf(*backgroundImageView_);
    arrowImageView_ = chain(make<UIImageView>(RI::icon_arrow())).asChildOf(*backgroundImageView_);

    // The insets and the fixed width together set the tile's width: on a 375-point screen 24 + 327
    // + 24 = 375.
    backgroundImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview().inset(tileSideInset);
        make.top().bottom().equalToSuperview();
        make.width().equalTo(screenWidth() - 2 * tileSideInset);
    });
    arrowImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-15);
        make.centerY().equalToSuperview();
        make.width().height().equalTo(16);
    });
    // The right limit is measured from the arrow, whose left edge is 15 + 16 = 31 from the
    // picture's right. With a picture 327 wide the text can run from 16 to 280, which is 264
    // points, before it wraps.
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(textInset);
        make.right().lessThanOrEqualTo(arrowImageView_->snp().left()).offset(-textInset);
        make.top().equalToSuperview().offset(textInset);
    });
    // Closes the vertical chain from the picture's top to its bottom; without the bottom
    // constraint the texts would not affect the tile's height. Labels 18 and 15 high need 16 + 18
    // + 8 + 15 + 16 = 73.
    subtitleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(titleLabel_->snp().left());
        make.right().lessThanOrEqualTo(arrowImageView_->snp().left()).offset(-textInset);
        make.top().equalTo(titleLabel_->snp().bottom()).offset(8);
        make.bottom().equalToSuperview().offset(-textInset);
    });
}

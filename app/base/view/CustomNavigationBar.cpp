/*
 * Builds a bar from stored options and restyles it as a scroll view moves. The constructor only
 * keeps the options; initialize then builds the views and subscribes to the content offset, and
 * every offset received passes through handle. handle works out the whole look from that one
 * offset and remembers nothing between calls.
 */
#include "app/base/view/CustomNavigationBar.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonNavigation.hpp"
#include "app/extensions/CommonUtilities.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIViewControllerNavigation.hpp"
#include "platform/ui/controllers/UIViewController.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/lists/ContentOffsetObservation.hpp"
#include "platform/ui/lists/UIScrollView.hpp"

#include <algorithm>

CustomNavigationBar::CustomNavigationBar(std::string title, CustomNavigationBarOptions options)
    : BaseView(CGRect{0, 0, screenWidth(), Common::safeAreaTopAdapter(64)}),
      titleImageB_(std::move(options.titleImageButton)),
      rightB_(std::move(options.rightButton)),
      title_(std::move(title)),
      normalBackImage_(std::move(options.normalBackImage)),
      scrollBackImage_(std::move(options.scrollBackImage)),
      normalTitleColor_(options.normalTitleColor),
      scrollTitleColor_(options.scrollTitleColor),
      normalBackgroundColor_(options.normalBackgroundColor),
      scrollBackgroundColor_(options.scrollBackgroundColor),
      scrollView_(options.scrollView),
      builds_(true)
{
}

void CustomNavigationBar::initialize()
{
    BaseView::initialize();
    // False only for the frame constructor, which leaves backB and the title label null.
    if (builds_) {
        setupViews();
    }
}

void CustomNavigationBar::setupViews()
{
    // The screen is looked up at tap time, so the bar holds no reference to its owner; without a
    // current screen the tap does nothing.
    backB = chain<UIButton>().normalImage(normalBackImage_).action([](UIControl&) {
        if (auto screen = Common::currentViewController()) {
            pop(*screen, true);
        }
    });
    addSubview(backB);
    titleL_ = chain<UILabel>()
                  .text(title_)
                  .textColor(normalTitleColor_)
                  .font(titleFont_)
                  .sizeToFit(true)
                  .asChildOf(*this);

    // The bar owns the bag and the bag owns the subscription, so the callback holds the bar weakly
    // to avoid a cycle. Releasing the bar ends the subscription.
    if (auto scrollView = scrollView_.lock()) {
        rx::observeContentOffset(scrollView)
            .subscribe([weak = weakOf(this)](const CGPoint& offset) {
                if (auto self = weak.lock()) {
                    self->handle(offset);
                }
            })
            .disposed(disposeBag);
    }

    backB->snp().makeConstraints([](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(8);
        make.bottom().equalToSuperview();
        make.height().equalTo(44);
        make.width().equalTo(34);
    });
    // Laid out from the back button's right edge, so both views must already be in the bar when
    // this constraint is made.
    titleL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalTo(backB->snp().right()).offset(6);
        make.height().equalTo(44);
        make.bottom().equalToSuperview();
    });
    if (titleImageB_) {
        addSubview(titleImageB_);
        // Read before constraints take over the layout; a button handed in with a zero frame would
        // be held at zero size.
        const CGSize size = titleImageB_->frame().size;
        titleImageB_->snp().makeConstraints([&](ConstraintMaker& make) {
            make.left().equalTo(titleL_->snp().right()).offset(8);
            make.centerY().equalTo(titleL_);
            make.size().equalTo(size);
        });
    }
    if (rightB_) {
        addSubview(rightB_);
        const CGSize size = rightB_->frame().size;
        rightB_->snp().makeConstraints([&](ConstraintMaker& make) {
            make.right().equalToSuperview().offset(-15);
            make.centerY().equalTo(backB);
            make.size().equalTo(size);
        });
    }
}

void CustomNavigationBar::handle(CGPoint offset)
{
    const CGFloat y = offset.y;
    const CGFloat barHeight = Common::safeAreaTopAdapter(64);
    // The divisor is 64 on every device.
    const CGFloat alpha = y > barHeight ? 1 : (y > 0 ? y / 64 : 0);
    // At y 32 the opacity is 32 / 64 = 0.5. With a bar height of 88, y 80 gives 1.25, which the
    // minimum brings down to 1. A negative y, as when the list is pulled down, gives 0.
    setBackgroundColor(Color::background().withAlphaComponent(std::min<CGFloat>(alpha, 1)));
    // The look flips well before the background is solid: y 12 gives 0.1875 and stays normal, y 13
    // gives about 0.203 and counts as scrolled.
    const bool scrolled = alpha > 0.2;
    backB->setImage(scrolled ? scrollBackImage_ : normalBackImage_, UIControlState::normal);
    titleL_->setTextColor(scrolled ? scrollTitleColor_ : normalTitleColor_);
    // Either button may be absent. The selected state picks the image, so the caller sets images
    // for both states.
    for (const auto& button : {titleImageB_, rightB_}) {
        if (button) {
            button->setSelected(scrolled);
        }
    }
}

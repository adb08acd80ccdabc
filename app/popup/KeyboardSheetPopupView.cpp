/*
 * Lays out a bottom sheet with a title, one field and one button, and moves it with the keyboard.
 * initialize subscribes to the keyboard's frame notifications, and buildSheet adds the views and
 * gives the sheet its first frame. keyboardWillChangeFrame turns a notification into a height, and
 * layoutBottomMargin turns that height into constraints on the sheet itself. When the sheet enters
 * a container, didMoveToSuperview switches it back to being placed by its frame.
 */
#include "app/popup/KeyboardSheetPopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonLog.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/UIViewStyling.hpp"
#include "app/extensions/ViewListLayout.hpp"
#include "app/tools/Color.hpp"
#include "platform/rx/NotificationStream.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/input/KeyboardHost.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

#include <any>

void KeyboardSheetPopupView::initialize()
{
    BasePopupView::initialize();
    // Bound weakly: the sheet owns this subscription through disposeBag, so a strong handler would
    // keep the sheet alive.
    rx::notification(UIKeyboardWillChangeFrameNotification)
        .subscribe(bindWeak(this, &KeyboardSheetPopupView::keyboardWillChangeFrame))
        .disposed(disposeBag);
}

void KeyboardSheetPopupView::buildSheet(const std::string& title, std::shared_ptr<UIView> field,
                                        std::shared_ptr<UIButton> button)
{
    setBackgroundColor(Color::background());
    indicator_ = chain<UIView>().bgColor(Color::border()).cornerRadius(3);
    titleLabel_ = chain<UILabel>().text(title).textColor(Color::text()).font(UIFontExt::roboto(16));
    field->setBackgroundColor(Color::background());
    appendSubviews(*this, {indicator_, titleLabel_, field, button});

    indicator_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.width().equalTo(48);
        make.height().equalTo(6);
        make.centerX().equalToSuperview();
        make.top().equalToSuperview().offset(12);
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.top().equalTo(indicator_->snp().bottom()).offset(24);
    });
    field->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalToSuperview();
        // The fixed width gives the sheet its own width before it has a container; left and right
        // alone only tie the field to the sheet.
        make.width().equalTo(screenWidth());
        make.top().equalTo(titleLabel_->snp().bottom()).offset(36);
    });
    button->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.right().equalToSuperview().offset(-24);
        make.height().equalTo(56);
        make.top().equalTo(field->snp().bottom()).offset(36);
        // Closes the chain of constraints from the sheet's top to its bottom, so its height
        // follows from the content: 12 + 6 + 24 + title + 36 + field + 36 + 56 + 20 + the bottom
        // safe area.
        make.bottom().equalToSuperview().offset(-(20 + bottomSafeAreaHeight()));
    });
    // Has to come last, since the fitting size is worked out from the constraints above.
    setFrame({{0, 0}, systemLayoutSizeFitting(layoutFittingCompressedSize)});
}

void KeyboardSheetPopupView::layoutSubviews()
{
    BasePopupView::layoutSubviews();
    corner(*this, UIRectCorner::topLeft | UIRectCorner::topRight, 24);
}

void KeyboardSheetPopupView::didMoveToSuperview()
{
    BasePopupView::didMoveToSuperview();
    // There is no superview when the sheet has just been taken out of its container, and then
    // nothing needs placing.
    if (superview()) {
        setTranslatesAutoresizingMaskIntoConstraints(true); // placed by the presentation again
    }
}

void KeyboardSheetPopupView::keyboardWillChangeFrame(const Notification& notification)
{
    // The keyboard's height is what its end frame covers of the screen; 0 without a frame.
    CGFloat height = 0;
    const auto end = notification.userInfo.find(UIKeyboardFrameEndUserInfoKey);
    if (end != notification.userInfo.end()) {
        // The pointer form of any_cast gives null for a value of another type, so such a
        // notification counts as height 0 instead of throwing.
        if (const auto* frame = std::any_cast<CGRect>(&end->second)) {
            // On a screen 800 high, an end frame starting at 500 gives 300; a keyboard sliding
            // out, whose frame starts at 800, gives 0.
            height = screenHeight() - frame->minY();
        }
    }
    Common::LOG(LogLevel::debug, "Keyboard height: ", height);
    layoutBottomMargin(height);
}

void KeyboardSheetPopupView::layoutBottomMargin(CGFloat height)
{
    auto container = superview();
    if (!container) {
        return;
    }
    // Remade rather than added to, so the offset of an earlier keyboard height does not compete
    // with the new one.
    snp().remakeConstraints([&](ConstraintMaker& make) {
        make.bottom().equalToSuperview().offset(-height);
        make.left().right().equalToSuperview();
    });
    UIView::animate(0.75, [weak = weakOf(this)] {
        if (auto self = weak.lock()) {
            self->layoutIfNeeded();
        }
    });
}

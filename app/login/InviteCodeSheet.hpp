#pragma once
// The bottom sheet of an optional invitation code: a grab bar, the title, a titled field and
// "Continue", as wide as the screen with its top corners rounded. "Continue" (enabled while the
// field holds any text, spaces included) hands the text as typed to confirmBlock and closes the
// sheet; a tap on the background only closes it. The owner keeps one sheet, so the text stays
// between showings:
//
//     sheet_ = make<InviteCodeSheet>();
//     sheet_->confirmBlock = [weak = weakOf(this)](const std::string& code) { ... };
//     sheet_->showPopup(BasePopupView::Style::actionSheet);
//
// While it is on screen, its bottom edge follows the keyboard's top.
#include "app/popup/BasePopupView.hpp"
#include "platform/rx/DisposeBag.hpp"

#include <functional>
#include <memory>
#include <string>

class CommonTitleFieldView;
class UIButton;
class UILabel;
struct Notification;

class InviteCodeSheet : public BasePopupView {
public:
    // Receives the typed text on "Continue", before the sheet closes.
    std::function<void(const std::string&)> confirmBlock;

    // Places the sheet's bottom edge `height` points above its container's bottom, as wide as
    // the container, animated over 0.75 s; nothing while the sheet has no superview.
    void layoutBottomMargin(CGFloat height);

    // Rounds the top corners (radius 24) to the current bounds.
    void layoutSubviews() override;
    // Shown again, the sheet sits at the bottom until the keyboard moves it: the constraints an
    // earlier keyboard gave it went with the old container.
    void didMoveToSuperview() override;

protected:
    void initialize() override;

private:
    void setupViews();
    void keyboardWillChangeFrame(const Notification& notification);
    void confirmAction();

    rx::DisposeBag disposeBag_;
    std::shared_ptr<UIView> indicator_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<CommonTitleFieldView> titleField_;
    std::shared_ptr<UIButton> confirmButton_;
};

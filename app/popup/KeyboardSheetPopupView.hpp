#pragma once
// The frame of the bottom sheets that ask for one value: as wide as the screen, a grab bar, a
// centred title, a titled field and one filled button under it, the top corners rounded 24. While
// the sheet is on screen its bottom edge follows the keyboard's top: each keyboard-will-change-
// frame notification writes "Keyboard height: " and the height to the console and moves the
// sheet (layoutBottomMargin). A subclass makes its field and button, then calls buildSheet in
// its own initialize() after the base's:
//
//     void InviteCodeSheet::initialize() {
//         KeyboardSheetPopupView::initialize();
//         field_ = make<CommonTitleFieldView>(title, placeholder);
//         button_ = colorBackgroundButton(RS::btn_Continue(), {.action = ...});
//         buildSheet(RS::invite_Code(), field_, button_);
//     }
#include "app/popup/BasePopupView.hpp"
#include "platform/rx/DisposeBag.hpp"

#include <memory>
#include <string>

class UIButton;
class UILabel;
struct Notification;

class KeyboardSheetPopupView : public BasePopupView {
public:
    // Places the sheet's bottom edge `height` points above its container's bottom, as wide as
    // the container, animated over 0.75 s; nothing while the sheet has no superview. Only the
    // constraints the sheet made on itself are replaced.
    void layoutBottomMargin(CGFloat height);

    // Rounds the top corners (radius 24) to the current bounds.
    void layoutSubviews() override;
    // Shown again, the sheet sits at the bottom until the keyboard moves it: the constraints an
    // earlier keyboard gave it went with the old container.
    void didMoveToSuperview() override;

protected:
    void initialize() override;

    // Adds the grab bar, the title, the field (screen width, 36 under the title) and the button
    // (24 in from each side, 56 high, 36 under the field, 20 plus the bottom safe area above the
    // sheet's bottom), on the background colour, and sizes the sheet to fit them.
    void buildSheet(const std::string& title, std::shared_ptr<UIView> field, std::shared_ptr<UIButton> button);

    // Subscriptions of the sheet: they end when it is released.
    rx::DisposeBag disposeBag;

private:
    void keyboardWillChangeFrame(const Notification& notification);

    std::shared_ptr<UIView> indicator_;
    std::shared_ptr<UILabel> titleLabel_;
};

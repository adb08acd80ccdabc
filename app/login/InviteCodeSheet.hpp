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
// While it is on screen, its bottom edge follows the keyboard's top (KeyboardSheetPopupView).
#include "app/popup/KeyboardSheetPopupView.hpp"

#include <functional>
#include <memory>
#include <string>

class CommonTitleFieldView;
class UIButton;

class InviteCodeSheet : public KeyboardSheetPopupView {
public:
    // Receives the typed text on "Continue", before the sheet closes.
    std::function<void(const std::string&)> confirmBlock;

protected:
    void initialize() override;

private:
    void setupViews();
    void confirmAction();

    std::shared_ptr<CommonTitleFieldView> titleField_;
    std::shared_ptr<UIButton> confirmButton_;
};

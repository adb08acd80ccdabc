#pragma once
// A bottom sheet with a one-line title, an invisible 44 x 44 close area at the right end of the
// title line, and a plain text of any length. It spans the screen width, rounds its top corners
// (radius 25) and takes its height once, when built: 70 + the text's height + 1 + 45.
//
//     make<PlainTextSheetPopupView>(RS::tips(), longText)->showPopup(BasePopupView::Style::actionSheet);
//
// A text too long for the screen makes the sheet stop a status bar and 44 points below the
// screen's top (a strip of backdrop stays to tap) and the text scrolls. The close area closes
// the sheet and drops any dismissBlock the caller had set.
#include "app/popup/BasePopupView.hpp"

#include <memory>
#include <string>

class UIButton;
class UILabel;
class UIScrollView;

class PlainTextSheetPopupView : public BasePopupView {
public:
    PlainTextSheetPopupView(std::string title, std::string desc);

protected:
    void initialize() override;

private:
    void setupViews();

    std::string title_;
    std::string desc_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> descLabel_;
    std::shared_ptr<UIButton> closeButton_;
    // Holds the description; it scrolls only when the sheet's height was capped.
    std::shared_ptr<UIScrollView> descScroll_;
};

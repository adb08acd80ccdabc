#pragma once
// The bottom sheet in which the user sets a new PIN for one card, shown by the PIN route once the
// user has been proven:
//
//     make<PINSheet>(card)->showPopup(BasePopupView::Style::actionSheet);
//
// A grab bar, the title "Modify PIN", the field "PIN" ("Please enter a 6-digit PIN": the number
// pad, secure entry, ASCII digits only and at most six; an edit that would break either is
// refused whole) and "Continue", enabled exactly while the field holds six characters. The sheet
// is as wide as the screen, as high as its content, its top corners rounded 24; it follows the
// keyboard (KeyboardSheetPopupView). The field is not focused when it shows.
//
// Continue sends the PIN once (API::cardPIN: "cardId" the card's id in plain decimal, "pin" the
// field's text) under the window's indicator, and stays disabled until the answer, whatever is
// typed meanwhile. A confirmed change hides the indicator, shows "Successful" (also when the
// sheet has gone meanwhile) and then dismisses the sheet; it reloads nothing. A failure shows
// only what the request layer shows and leaves the sheet with its text, Continue following the
// rule again. A tap on the dimmed background closes the sheet at any time.
#include "app/card/model/CardModel.hpp"
#include "app/popup/KeyboardSheetPopupView.hpp"

#include <cstdint>
#include <memory>
#include <string>

class CommonTitleFieldView;
class UIButton;

class PINSheet : public KeyboardSheetPopupView {
public:
    explicit PINSheet(CardModel card) : card_(std::move(card)) {}

    const CardModel& card() const { return card_; }

    CGFloat widthAdaptePercent() const override { return 1; }

protected:
    void initialize() override;

private:
    void continueAction();
    void followField(const std::string& text);
    void answered(std::int64_t code);

    CardModel card_;
    std::shared_ptr<CommonTitleFieldView> titleField_;
    std::shared_ptr<UIButton> continueButton_;
    bool sending_ = false; // a change is on its way, or confirmed
};

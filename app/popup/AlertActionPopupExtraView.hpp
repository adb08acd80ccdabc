#pragma once
// A confirm-style popup that carries the caller's view between its content and its buttons:
// a title, the content, the extra view (centred, at the size its frame had when the popup was
// made) and the action buttons in the caller's order.
//
//     auto swatch = make<UIView>(CGRect{0, 0, 200, 100});
//     make<AlertActionPopupExtraView>("", NSAttributedString(text, AlertActionPopupExtraView::attributes()), swatch,
//                                     std::vector<AlertActionModel>{{RS::btn_Confirm(), AlertActionType::sure, [] { ... }}})
//         ->showPopup();
//
// Unlike the other action popups, a button starts the dismissal and runs its action's block at
// once, while the popup is still on screen (a popup the block asks for waits behind this one).
// A tap once the dismissal has begun, or off screen, does nothing: one showing runs at most
// one block. The
// title defaults to the empty text and is never hidden. The popup is 50 points narrower than the
// screen and at least 200 high; the content label takes any spare height.
#include "app/popup/AlertActionBasePopupView.hpp"
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/TextAttributes.hpp"

#include <memory>
#include <string>
#include <vector>

class UILabel;

class AlertActionPopupExtraView : public AlertActionBasePopupView {
public:
    // As the folding-text popup's: the text colour, the system font 14, the body paragraph
    // style, centred.
    static TextAttributes attributes();

    AlertActionPopupExtraView(std::string title, NSAttributedString contentAttr, std::shared_ptr<UIView> extraView,
                              std::vector<AlertActionModel> actions = {});

protected:
    void initialize() override;

private:
    void setupViews();
    // The block runs at once, while the popup is still on screen.
    void actionTapped(const std::function<void()>& block) override;

    NSAttributedString contentAttr_;
    std::shared_ptr<UILabel> contentL_;
    std::shared_ptr<UIView> extraView_;
};

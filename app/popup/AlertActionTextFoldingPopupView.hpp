#pragma once
// A confirm-style popup whose content unfolds: a title, the content followed by an empty
// 14-point slot, and the action buttons (cancel actions first). A tap on the content shows the
// folding text right after the slot; a further tap hides it again, and the popup grows and
// shrinks with it (the presentation controller centres it anew).
//
//     auto attrs = AlertActionTextFoldingPopupView::attributes();
//     make<AlertActionTextFoldingPopupView>("", NSAttributedString(summary, attrs),
//                                           NSAttributedString(details, attrs),
//                                           std::vector<AlertActionModel>{{RS::btn_Confirm(), AlertActionType::sure}})
//         ->showPopup();
//
// A button closes the popup and its action's block runs once it has gone. The title defaults to
// the empty text and is never hidden (empty, it takes no height). The popup is 50 points
// narrower than the screen and at least 200 high; the content label takes any spare height.
#include "app/popup/AlertActionBasePopupView.hpp"
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/TextAttributes.hpp"

#include <memory>
#include <string>
#include <vector>

class UILabel;

class AlertActionTextFoldingPopupView : public AlertActionBasePopupView {
public:
    // The texts' attributes: the text colour, the system font 14, the body paragraph style
    // (line spacing 3, breaking at any character), centred.
    static TextAttributes attributes();

    explicit AlertActionTextFoldingPopupView(std::string title = "", NSAttributedString contentAttr = {},
                                             NSAttributedString foldingAttr = {},
                                             std::vector<AlertActionModel> actions = {});

protected:
    void initialize() override;

private:
    void setupViews();
    void setOpenFlag(bool open);
    // Shows the content (and the folding text when open) and sizes the label and the popup.
    void handle();

    bool openFlag_ = false;
    NSAttributedString contentAttr_;
    NSAttributedString foldingAttr_;
    std::shared_ptr<UILabel> contentL_;
};

#pragma once
// The confirm popup: a centred card with an optional title, a message and its action buttons
// (cancel actions first, then the others, each group in the order given). A tap on a button
// closes the popup; the action's block runs once it has gone.
//
//     auto text = NSAttributedString(RS::msg_Cancel_Card(), AlertActionPopupView::attributes());
//     make<AlertActionPopupView>(std::nullopt, text,
//                                std::vector<AlertActionModel>{{RS::btn_Cancel(), AlertActionType::cancel},
//                                                              {RS::btn_Confirm(), AlertActionType::sure, [] { ... }}})
//         ->showPopup();
//
// The title defaults to "Tips" (read when the popup is created); an empty one hides the title
// line. The popup is 50 points narrower than the screen and at least 200 high.
#include "app/popup/AlertActionBasePopupView.hpp"
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/TextAttributes.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UILabel;

class AlertActionPopupView : public AlertActionBasePopupView {
public:
    // The message's attributes: the text colour, Roboto 14, the body paragraph style (line
    // spacing 3, breaking at any character), left aligned.
    static TextAttributes attributes();

    explicit AlertActionPopupView(std::optional<std::string> title = std::nullopt, NSAttributedString contentAttr = {},
                                  std::vector<AlertActionModel> actions = {});

protected:
    void initialize() override;

private:
    void setupViews();

    NSAttributedString contentAttr_;
    std::shared_ptr<UILabel> contentL_;
};

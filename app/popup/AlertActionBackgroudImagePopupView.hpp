#pragma once
// A confirm-style popup with a picture in its top-right corner, behind the title, the message
// and the buttons (which may run over it). Actions show cancel ones first, as in the confirm
// popup; a button closes the popup and its action's block runs once it has gone.
//
//     make<AlertActionBackgroudImagePopupView>("", NSAttributedString(text, AlertActionBackgroudImagePopupView::attributes()),
//                                              RI::someImage(),
//                                              std::vector<AlertActionModel>{{RS::btn_Confirm(), AlertActionType::sure}})
//         ->showPopup();
//
// The picture is stretched to 105.5 x 92 whatever its size. The title defaults to the empty
// text and keeps its place (the message then starts 44 points from the top). The popup is 50
// points narrower than the screen and at least 200 high; the message label takes any spare
// height.
#include "app/popup/AlertActionBasePopupView.hpp"
#include "platform/ui/text/NSAttributedString.hpp"
#include "platform/ui/text/TextAttributes.hpp"

#include <memory>
#include <string>
#include <vector>

class UIImage;
class UIImageView;
class UILabel;

class AlertActionBackgroudImagePopupView : public AlertActionBasePopupView {
public:
    // The text colour, the system font 14, the body paragraph style, centred line by line.
    static TextAttributes attributes();

    AlertActionBackgroudImagePopupView(std::string title, NSAttributedString contentAttr,
                                       std::shared_ptr<UIImage> backImage, std::vector<AlertActionModel> actions = {});

protected:
    void initialize() override;

private:
    void setupViews();

    std::shared_ptr<UIImage> backImage_;
    NSAttributedString contentAttr_;
    std::shared_ptr<UIImageView> backImageView_;
    std::shared_ptr<UILabel> contentL_;
};

#pragma once
// The common part of the centred action popups (confirm, folding text, extra view, list,
// background image): a rounded card that fills the popup, a title label at its top and one
// button per action, the popup 50 points narrower than the screen. A subclass makes these and
// its own views in its setupViews(), in drawing order, then constrains them:
//
//     makeCard(15);
//     makeTitle(UIFontExt::medium(18), 1);
//     contentL_ = chain<UILabel>()...asChildOf(*container_);
//     makeActionButtons();
//     constrainCard();
//     constrainTitle(15, 22);
//     ... // its own views' constraints, then layoutActionButtons(contentL_, actionButtons_, width, ...)
//
// A button's tap calls actionTapped(action.block): by default the popup closes and the block
// runs once it has gone.
#include "app/popup/AlertActionModel.hpp"
#include "app/popup/BasePopupView.hpp"
#include "platform/ui/layout/LayoutAttribute.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIButton;
class UIFont;
class UILabel;

class AlertActionBasePopupView : public BasePopupView {
public:
    CGFloat widthAdaptePercent() const override;

protected:
    // Stores the title and the actions, in the order their buttons take.
    AlertActionBasePopupView(std::string title, std::vector<AlertActionModel> actions);

    // The card: the background colour, rounded by `cornerRadius`, a subview of the popup.
    void makeCard(CGFloat cornerRadius);
    // The title label in the card: the text colour, `font`, at most `lines` lines (0: any),
    // sized to fit.
    void makeTitle(const UIFont& font, int lines);
    // One button per action in the card (AlertActionModel::button()), held weakly by its tap.
    void makeActionButtons();
    // The card fills the popup and is at least 200 high, at `minHeightPriority`.
    void constrainCard(UILayoutPriority minHeightPriority = UILayoutPriority::required);
    // The title is centred, at least `side` from the card's left, `top` below its top.
    void constrainTitle(CGFloat side, CGFloat top);

    // A tap on an action's button: closes the popup; `block` runs once it has gone.
    virtual void actionTapped(const std::function<void()>& block);

    std::string title_;
    std::vector<AlertActionModel> actions_;
    std::shared_ptr<UIView> container_;
    std::shared_ptr<UILabel> titleL_;
    std::vector<std::shared_ptr<UIButton>> actionButtons_;
};

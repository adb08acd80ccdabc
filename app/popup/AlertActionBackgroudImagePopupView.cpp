/*
 * Builds a popup card with a corner picture, title, message and buttons. The constructor only
 * stores its input; initialize() runs the base set-up and then setupViews(), which creates the
 * views back to front and constrains them. Title, message and buttons form one vertical chain from
 * the card's top to its bottom, while the picture stands outside it.
 */
#include "app/popup/AlertActionBackgroudImagePopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonTextPara.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/ActionButtonsLayout.hpp"
#include "app/popup/AlertPopupFitting.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

TextAttributes AlertActionBackgroudImagePopupView::attributes()
{
    auto para = Common::textPara();
    // Set on a local paragraph style, so the centring applies to this popup's message only.
    para.alignment = NSTextAlignment::center;
    return {.font = UIFontExt::system(14), .foregroundColor = Color::text(), .paragraphStyle = para};
}

AlertActionBackgroudImagePopupView::AlertActionBackgroudImagePopupView(std::string title,
                                                                       NSAttributedString contentAttr,
                                                                       std::shared_ptr<UIImage> backImage,
                                                                       std::vector<AlertActionModel> actions)
    : AlertActionBasePopupView(std::move(title), cancelActionsFirst(std::move(actions))),
      backImage_(std::move(backImage)), contentAttr_(std::move(contentAttr))
{
}

void AlertActionBackgroudImagePopupView::initialize()
{
    AlertActionBasePopupView::initialize();
    setupViews();
}

void AlertActionBackgroudImagePopupView::setupViews()
{
    // The popup's width must be settled by now: the button layout below works out its row from
    // this number.
    CGFloat width = frame().width();
    makeCard(15);
    // First in the container, so everything else is drawn over it.
    backImageView_ = chain<UIImageView>(backImage_).asChildOf(*container_);
    makeTitle(UIFontExt::medium(18), 1);
    contentL_ = chain<UILabel>().attributeText(contentAttr_).numOfLines(0).sizeToFit(true).asChildOf(*container_);
    // Title and message would hug equally: the message takes the spare height.
    contentL_->setContentHuggingPriority(249, UILayoutConstraintAxis::vertical);
    makeActionButtons();

    constrainCard();
    // Pinned only to the top right with a fixed size, so the picture has no part in the column
    // that sets the card's height.
    backImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().right().equalToSuperview();
        make.width().equalTo(105.5);
        make.height().equalTo(92);
    });
    constrainTitle(15, 22);
    // Both sides are pinned, which gives the unlimited lines a width to wrap at.
    contentL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.top().equalTo(titleL_->snp().bottom()).offset(22);
    });
    layoutActionButtons(contentL_, actionButtons_, width, compactActionButtons);
    // Comes after the button layout, which closes the chain down to the card's bottom.
    fitAlertHeight(*this);
}

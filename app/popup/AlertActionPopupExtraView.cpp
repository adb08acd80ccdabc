/*
 * Builds a popup that puts a caller's view between the message and the action buttons.
 * initialize() runs the base set-up and then setupViews(), which adds the views and links them in
 * one column from title to buttons. Taps arrive through the base class's closures, but
 * actionTapped() is overridden here to run the block at once instead of handing it to the
 * dismissal.
 */
#include "app/popup/AlertActionPopupExtraView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/ActionButtonsLayout.hpp"
#include "app/popup/AlertActionTextFoldingPopupView.hpp"
#include "app/popup/AlertPopupFitting.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

TextAttributes AlertActionPopupExtraView::attributes()
{
    return AlertActionTextFoldingPopupView::attributes();
}

AlertActionPopupExtraView::AlertActionPopupExtraView(std::string title, NSAttributedString contentAttr,
                                                     std::shared_ptr<UIView> extraView,
                                                     std::vector<AlertActionModel> actions)
    : AlertActionBasePopupView(std::move(title), std::move(actions)), contentAttr_(std::move(contentAttr)),
      extraView_(extraView ? std::move(extraView) : make<UIView>())
{
}

void AlertActionPopupExtraView::initialize()
{
    AlertActionBasePopupView::initialize();
    setupViews();
}

void AlertActionPopupExtraView::setupViews()
{
    CGFloat width = frame().width();
    // The caller's frame size becomes the fixed size in the layout, so the view must be sized
    // before the popup is set up. It is read before any constraint touches the view.
    CGSize extraSize = extraView_->frame().size;
    makeCard(15);
    // Zero lines means no limit: a long title wraps and pushes the column down.
    makeTitle(UIFontExt::medium(18), 0);
    contentL_ = chain<UILabel>().attributeText(contentAttr_).numOfLines(0).sizeToFit(true).asChildOf(*container_);
    // Title and content would hug equally: the content takes the spare height.
    contentL_->setContentHuggingPriority(249, UILayoutConstraintAxis::vertical);
    container_->addSubview(extraView_);
    makeActionButtons();

    constrainCard();
    constrainTitle(15, 22);
    contentL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.top().equalTo(titleL_->snp().bottom()).offset(22);
    });
    extraView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        // A fixed size keeps this view from stretching when the card is held at its minimum
        // height.
        make.size().equalTo(extraSize);
        make.top().equalTo(contentL_->snp().bottom()).offset(22);
    });
    // The buttons hang from the extra view, the lowest element of the column, not from the
    // message.
    layoutActionButtons(extraView_, actionButtons_, width, compactActionButtons);
    fitAlertHeight(*this);
}

void AlertActionPopupExtraView::actionTapped(const std::function<void()>& block)
{
    // The block runs in the tap itself: once the dismissal has begun, or the popup has gone, a
    // further tap (on this button or another) must not run one more.
    if (isDismissing() || !window()) {
        return;
    }
    // Dismissal begins before the block runs, so a tap that arrives while the block is working
    // already meets the guard above.
    dismiss();
    // An action may have no block, and calling an empty std::function would throw.
    if (block) {
        block();
    }
}

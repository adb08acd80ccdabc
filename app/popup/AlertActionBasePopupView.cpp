/*
 * Supplies the building blocks that action popups share: card, title, buttons and their
 * constraints. The make methods fill the protected members and the constrain methods use them, so
 * makeCard() must come first and a view must exist before it is constrained. A tap travels from
 * the button's closure to the virtual actionTapped(), where a subclass can change when the block
 * runs.
 */
#include "app/popup/AlertActionBasePopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

AlertActionBasePopupView::AlertActionBasePopupView(std::string title, std::vector<AlertActionModel> actions)
    : title_(std::move(title)), actions_(std::move(actions))
{
}

CGFloat AlertActionBasePopupView::widthAdaptePercent() const
{
    // A share of the screen's width, not points: on a screen 375 wide it is 325 / 375, about 0.87.
    return (screenWidth() - 50) / screenWidth();
}

void AlertActionBasePopupView::makeCard(CGFloat cornerRadius)
{
    container_ = chain<UIView>().bgColor(Color::background()).cornerRadius(cornerRadius).asChildOf(*this);
}

void AlertActionBasePopupView::makeTitle(const UIFont& font, int lines)
{
    titleL_ = chain<UILabel>().text(title_).textColor(Color::text()).font(font).numOfLines(lines).sizeToFit(true)
                  .asChildOf(*container_);
}

void AlertActionBasePopupView::makeActionButtons()
{
    for (const auto& action : actions_) {
        // The popup holds its buttons, so a strong capture would form a cycle. The block is copied
        // into the closure and does not depend on actions_ afterwards.
        auto button = chain(action.button())
                          .action([weak = weakOf(this), block = action.block](UIControl&) {
                              if (auto self = weak.lock()) {
                                  self->actionTapped(block);
                              }
                          })
                          .asChildOf(*container_);
        actionButtons_.push_back(button);
    }
}

void AlertActionBasePopupView::constrainCard(UILayoutPriority minHeightPriority)
{
    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.edges().equalToSuperview();
        // A priority below required lets the minimum give way when other constraints demand a
        // lower card.
        make.height().greaterThanOrEqualTo(200).priority(minHeightPriority);
    });
}

void AlertActionBasePopupView::constrainTitle(CGFloat side, CGFloat top)
{
    titleL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        // As the title is centred, this left limit also keeps it the same distance from the right
        // edge.
        make.left().greaterThanOrEqualTo(side);
        make.top().equalToSuperview().offset(top);
    });
}

void AlertActionBasePopupView::actionTapped(const std::function<void()>& block)
{
    dismiss(block);
}

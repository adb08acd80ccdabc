#include "app/popup/AlertActionPopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonTextPara.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/ActionButtonsLayout.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

TextAttributes AlertActionPopupView::attributes()
{
    auto para = Common::textPara();
    para.alignment = NSTextAlignment::left;
    return {.font = UIFontExt::roboto(14), .foregroundColor = Color::text(), .paragraphStyle = para};
}

AlertActionPopupView::AlertActionPopupView(std::optional<std::string> title, NSAttributedString contentAttr,
                                           std::vector<AlertActionModel> actions)
    : AlertActionBasePopupView(title ? std::move(*title) : RS::tips(), cancelActionsFirst(std::move(actions))),
      contentAttr_(std::move(contentAttr))
{
}

void AlertActionPopupView::initialize()
{
    AlertActionBasePopupView::initialize();
    setupViews();
}

void AlertActionPopupView::setupViews()
{
    CGFloat width = frame().width();
    makeCard(6);
    makeTitle(UIFontExt::roboto_medium(16), 1);
    chain(titleL_).huggingMore();
    contentL_ = chain<UILabel>().attributeText(contentAttr_).numOfLines(0).sizeToFit(true).asChildOf(*container_);
    makeActionButtons();
    titleL_->setHidden(title_.empty());

    // The presentation controller gives the popup its width and fitting height; the container's
    // minimum makes that at least 200, and the message label, hugging least, takes the rest.
    constrainCard(999); // the minimum yields while the popup has no height yet
    constrainTitle(25, 24);
    contentL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(25);
        make.right().equalToSuperview().offset(-25);
        if (title_.empty()) {
            make.top().equalToSuperview().offset(40);
        } else {
            make.top().equalTo(titleL_->snp().bottom()).offset(40);
        }
    });
    layoutActionButtons(contentL_, actionButtons_, width);
}

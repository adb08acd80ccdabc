#include "app/popup/AlertActionPopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonTextPara.hpp"
#include "app/extensions/ScreenConstants.hpp"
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
    : title_(title ? std::move(*title) : RS::tips()), contentAttr_(std::move(contentAttr)),
      actions_(cancelActionsFirst(std::move(actions)))
{
}

CGFloat AlertActionPopupView::widthAdaptePercent() const
{
    return (screenWidth() - 50) / screenWidth();
}

void AlertActionPopupView::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void AlertActionPopupView::setupViews()
{
    CGFloat width = frame().width();
    container_ = chain<UIView>().bgColor(Color::background()).cornerRadius(6).asChildOf(*this);
    titleL_ = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::roboto_medium(16)).numOfLines(1)
                  .sizeToFit(true).huggingMore().asChildOf(*container_);
    contentL_ = chain<UILabel>().attributeText(contentAttr_).numOfLines(0).sizeToFit(true).asChildOf(*container_);
    for (const auto& action : actions_) {
        auto button = chain(action.button())
                          .action([weak = weakOf(this), block = action.block](UIControl&) {
                              if (auto self = weak.lock()) {
                                  self->dismiss(block);
                              }
                          })
                          .asChildOf(*container_);
        actionButtons_.push_back(button);
    }
    titleL_->setHidden(title_.empty());

    // The presentation controller gives the popup its width and fitting height; the container's
    // minimum makes that at least 200, and the message label, hugging least, takes the rest.
    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.edges().equalToSuperview();
        make.height().greaterThanOrEqualTo(200).priority(999); // yields while the popup has no height yet
    });
    titleL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.left().greaterThanOrEqualTo(25);
        make.top().equalToSuperview().offset(24);
    });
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

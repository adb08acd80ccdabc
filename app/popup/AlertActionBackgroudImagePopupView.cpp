#include "app/popup/AlertActionBackgroudImagePopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonTextPara.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/ActionButtonsLayout.hpp"
#include "app/popup/AlertPopupFitting.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

TextAttributes AlertActionBackgroudImagePopupView::attributes()
{
    auto para = Common::textPara();
    para.alignment = NSTextAlignment::center;
    return {.font = UIFontExt::system(14), .foregroundColor = Color::text(), .paragraphStyle = para};
}

AlertActionBackgroudImagePopupView::AlertActionBackgroudImagePopupView(std::string title,
                                                                       NSAttributedString contentAttr,
                                                                       std::shared_ptr<UIImage> backImage,
                                                                       std::vector<AlertActionModel> actions)
    : backImage_(std::move(backImage)), title_(std::move(title)), contentAttr_(std::move(contentAttr)),
      actions_(cancelActionsFirst(std::move(actions)))
{
}

CGFloat AlertActionBackgroudImagePopupView::widthAdaptePercent() const
{
    return (screenWidth() - 50) / screenWidth();
}

void AlertActionBackgroudImagePopupView::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void AlertActionBackgroudImagePopupView::setupViews()
{
    CGFloat width = frame().width();
    container_ = chain<UIView>().bgColor(Color::background()).cornerRadius(15).asChildOf(*this);
    // First in the container, so everything else is drawn over it.
    backImageView_ = chain<UIImageView>(backImage_).asChildOf(*container_);
    titleL_ = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::medium(18)).numOfLines(1)
                  .sizeToFit(true).asChildOf(*container_);
    contentL_ = chain<UILabel>().attributeText(contentAttr_).numOfLines(0).sizeToFit(true).asChildOf(*container_);
    // Title and message would hug equally: the message takes the spare height.
    contentL_->setContentHuggingPriority(249, UILayoutConstraintAxis::vertical);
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

    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.edges().equalToSuperview();
        make.height().greaterThanOrEqualTo(200);
    });
    backImageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().right().equalToSuperview();
        make.width().equalTo(105.5);
        make.height().equalTo(92);
    });
    titleL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.left().greaterThanOrEqualTo(15);
        make.top().equalToSuperview().offset(22);
    });
    contentL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.top().equalTo(titleL_->snp().bottom()).offset(22);
    });
    layoutActionButtons(contentL_, actionButtons_, width, compactActionButtons);
    fitAlertHeight(*this);
}

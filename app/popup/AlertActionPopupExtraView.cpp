#include "app/popup/AlertActionPopupExtraView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/popup/ActionButtonsLayout.hpp"
#include "app/popup/AlertActionTextFoldingPopupView.hpp"
#include "app/popup/AlertPopupFitting.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

TextAttributes AlertActionPopupExtraView::attributes()
{
    return AlertActionTextFoldingPopupView::attributes();
}

AlertActionPopupExtraView::AlertActionPopupExtraView(std::string title, NSAttributedString contentAttr,
                                                     std::shared_ptr<UIView> extraView,
                                                     std::vector<AlertActionModel> actions)
    : title_(std::move(title)), contentAttr_(std::move(contentAttr)), actions_(std::move(actions)),
      extraView_(extraView ? std::move(extraView) : make<UIView>())
{
}

CGFloat AlertActionPopupExtraView::widthAdaptePercent() const
{
    return (screenWidth() - 50) / screenWidth();
}

void AlertActionPopupExtraView::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void AlertActionPopupExtraView::setupViews()
{
    CGFloat width = frame().width();
    CGSize extraSize = extraView_->frame().size;
    container_ = chain<UIView>().bgColor(Color::background()).cornerRadius(15).asChildOf(*this);
    titleL_ = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::medium(18)).sizeToFit(true)
                  .numOfLines(0).asChildOf(*container_);
    contentL_ = chain<UILabel>().attributeText(contentAttr_).numOfLines(0).sizeToFit(true).asChildOf(*container_);
    // Title and content would hug equally: the content takes the spare height.
    contentL_->setContentHuggingPriority(249, UILayoutConstraintAxis::vertical);
    container_->addSubview(extraView_);
    for (const auto& action : actions_) {
        auto button = chain(action.button())
                          .action([weak = weakOf(this), block = action.block](UIControl&) {
                              if (auto self = weak.lock()) {
                                  self->actionTapped(block);
                              }
                          })
                          .asChildOf(*container_);
        actionButtons_.push_back(button);
    }

    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.edges().equalToSuperview();
        make.height().greaterThanOrEqualTo(200);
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
    extraView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.size().equalTo(extraSize);
        make.top().equalTo(contentL_->snp().bottom()).offset(22);
    });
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
    dismiss();
    if (block) {
        block();
    }
}

#include "app/popup/AlertActionTextFoldingPopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonTextPara.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/StringAttributed.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/extensions/ViewActions.hpp"
#include "app/popup/ActionButtonsLayout.hpp"
#include "app/popup/AlertPopupFitting.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/text/NSTextAttachment.hpp"

#include <limits>

TextAttributes AlertActionTextFoldingPopupView::attributes()
{
    auto para = Common::textPara();
    para.alignment = NSTextAlignment::center;
    return {.font = UIFontExt::system(14), .foregroundColor = Color::text(), .paragraphStyle = para};
}

AlertActionTextFoldingPopupView::AlertActionTextFoldingPopupView(std::string title, NSAttributedString contentAttr,
                                                                 NSAttributedString foldingAttr,
                                                                 std::vector<AlertActionModel> actions)
    : title_(std::move(title)), contentAttr_(std::move(contentAttr)),
      actions_(cancelActionsFirst(std::move(actions))), foldingAttr_(std::move(foldingAttr))
{
}

CGFloat AlertActionTextFoldingPopupView::widthAdaptePercent() const
{
    return (screenWidth() - 50) / screenWidth();
}

void AlertActionTextFoldingPopupView::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void AlertActionTextFoldingPopupView::setupViews()
{
    CGFloat width = frame().width();
    container_ = chain<UIView>().bgColor(Color::background()).cornerRadius(15).asChildOf(*this);
    titleL_ = chain<UILabel>().text(title_).textColor(Color::text()).font(UIFontExt::medium(18)).numOfLines(0)
                  .sizeToFit(true).asChildOf(*container_);
    contentL_ = chain<UILabel>().numOfLines(0).sizeToFit(true).asChildOf(*container_);
    addViewAction(*contentL_, [weak = weakOf(this)](UIView&) {
        if (auto self = weak.lock()) {
            self->setOpenFlag(!self->openFlag_);
        }
    });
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

    // The popup takes its fitting height (at least 200); every element of the column has a
    // fixed height, so the content label's yields (999) and takes the spare height.
    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.edges().equalToSuperview();
        make.height().greaterThanOrEqualTo(200);
    });
    CGFloat titleHeight = titleL_->frame().height();
    titleL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.centerX().equalToSuperview();
        make.left().greaterThanOrEqualTo(15);
        make.top().equalToSuperview().offset(22);
        make.height().equalTo(titleHeight);
    });
    contentL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        make.top().equalTo(titleL_->snp().bottom()).offset(22);
        make.height().equalTo(0).priority(999);
    });
    layoutActionButtons(contentL_, actionButtons_, width, compactActionButtons);
    handle();
}

void AlertActionTextFoldingPopupView::setOpenFlag(bool open)
{
    openFlag_ = open;
    handle();
}

void AlertActionTextFoldingPopupView::handle()
{
    auto text = toATTRM("");
    text.append(contentAttr_);
    text.append(NSAttributedString(NSTextAttachment{.image = nullptr, .bounds = {0, -2, 14, 14}}));
    if (openFlag_) {
        text.append(foldingAttr_);
    }
    contentL_->setAttributedText(text);
    CGFloat measured = text.boundingRect({frame().width() - 30, std::numeric_limits<float>::max()},
                                         NSStringDrawingOptions::usesLineFragmentOrigin)
                           .height();
    contentL_->snp().updateConstraints([&](ConstraintMaker& make) { make.height().equalTo(measured + 40); });
    fitAlertHeight(*this);
}

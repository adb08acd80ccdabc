#include "app/tools/VersionUpdateAlert.hpp"

#include "app/extensions/CommonHandOff.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"
#include "platform/ui/controls/UIButton.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/controls/UILabel.hpp"
#include "platform/ui/core/UIWindow.hpp"

namespace {

CGFloat popupWidth()
{
    return UIWindow::screenBounds().width() - 48;
}

std::shared_ptr<UILabel> centredLabel(const std::string& text, const UIColor& color, const UIFont& font)
{
    auto label = make<UILabel>();
    label->setText(text);
    label->setTextColor(color);
    label->setFont(font);
    label->setTextAlignment(NSTextAlignment::center);
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(popupWidth() - 48); // wraps inside the card's side margins
    return label;
}

} // namespace

CGFloat VersionUpdateAlert::widthAdaptePercent() const
{
    CGFloat screenWidth = UIWindow::screenBounds().width();
    return (screenWidth - 48) / screenWidth;
}

void VersionUpdateAlert::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void VersionUpdateAlert::setupViews()
{
    imageView_ = make<UIImageView>();
    imageView_->setImage(RI::icon_update());
    imageView_->setUserInteractionEnabled(true); // the close button sits on it

    container_ = make<UIView>();
    container_->setBackgroundColor(Color::background());
    container_->layer()->cornerRadius = 6;
    container_->setClipsToBounds(true);

    addSubview(container_);
    addSubview(imageView_); // above the card where they overlap

    backgoundTapDismissEnable = !force_;

    titleLabel_ = centredLabel(RS::version_Update(), Color::text(), UIFontExt::roboto_medium(16));
    contentLabel_ = centredLabel(model_ ? model_->info : "", Color::subText(), UIFontExt::roboto(14));

    button_ = make<UIButton>();
    button_->setTitle(RS::btn_Update(), UIControlState::normal);
    button_->setTitleColor(Color::themeText(), UIControlState::normal);
    button_->titleLabel()->setFont(UIFontExt::roboto(16));
    button_->setBackgroundColor(Color::theme());
    button_->layer()->cornerRadius = 6;
    button_->setClipsToBounds(true);
    button_->addAction(UIControlEvents::touchUpInside, [weak = weakOf(this)](UIControl&) {
        if (auto self = weak.lock()) {
            self->update();
        }
    });

    closeButton_ = make<UIButton>();
    if (auto close = RI::icon_close_lightgray()) {
        closeButton_->setImage(close->withTintColor(UIColor::white()), UIControlState::normal);
    }
    closeButton_->addAction(UIControlEvents::touchUpInside, [weak = weakOf(this)](UIControl&) {
        if (auto self = weak.lock()) {
            self->close();
        }
    });
    closeButton_->sizeToFit();
    closeButton_->setHidden(force_);
    imageView_->addSubview(closeButton_);

    container_->addSubview(titleLabel_);
    container_->addSubview(contentLabel_);
    container_->addSubview(button_);

    const CGFloat width = popupWidth();
    imageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().left().right().equalToSuperview();
        make.width().equalTo(width);
        make.height().equalTo(width / imagescale);
    });
    closeButton_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.right().equalToSuperview().offset(-8);
        make.top().equalToSuperview().offset(8);
    });
    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.top().equalTo(imageView_->snp().bottom()).offset(-16);
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview().offset(40);
        make.centerX().equalToSuperview();
        make.left().greaterThanOrEqualTo(24);
    });
    contentLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(titleLabel_->snp().bottom()).offset(16);
        make.centerX().equalToSuperview();
        make.left().greaterThanOrEqualTo(24);
    });
    button_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(24);
        make.centerX().equalToSuperview();
        make.height().equalTo(48);
        make.top().equalTo(contentLabel_->snp().bottom()).offset(60);
        make.bottom().equalToSuperview().offset(-24);
    });
}

void VersionUpdateAlert::update()
{
    if (model_) {
        Common::open(model_->url);
    }
}

void VersionUpdateAlert::close()
{
    dismiss();
}

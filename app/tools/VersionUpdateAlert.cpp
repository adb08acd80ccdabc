/*
 * Builds the update popup in one pass and then adapts it to the version record and the forced
 * flag. initialize() creates the views first and applies the data second, because the second step
 * writes to labels and buttons made by the first. The picture sits on top and the card hangs from
 * its lower edge, so the constraints between them give the popup its height. Taps end either in
 * opening the address or in dismissing the popup.
 */
#include "app/tools/VersionUpdateAlert.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonHandOff.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIButtonBuilders.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/resources/R.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/core/UIImage.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

namespace {

// The picture's width in points, 24 less than the screen on both sides: a screen of 390 gives 342.
CGFloat popupWidth()
{
    return screenWidth() - 48;
}

// Tints the light grey icon white for use on the picture. A missing icon gives null instead of
// being dereferenced.
std::shared_ptr<UIImage> whiteCloseIcon()
{
    auto icon = RI::icon_close_lightgray();
    return icon ? icon->withTintColor(UIColor::white()) : nullptr;
}

} // namespace

// The same width as popupWidth(), expressed as a fraction of the screen: 342 / 390 is about 0.877.
// The two must change together, or the picture's fixed width will no longer match the popup's.
CGFloat VersionUpdateAlert::widthAdaptePercent() const
{
    return (screenWidth() - 48) / screenWidth();
}

void VersionUpdateAlert::initialize()
{
    BasePopupView::initialize();
    setupViews();
    updateViews();
}

void VersionUpdateAlert::setupViews()
{
    container_ = chain<UIView>().bgColor(Color::background()).cornerRadius(6).asChildOf(*this);
    titleLabel_ = chain<UILabel>().text(RS::version_Update()).textColor(Color::text())
                      .font(UIFontExt::roboto_medium(16)).txtAlignment(NSTextAlignment::center).numOfLines(0)
                      .asChildOf(*container_);
    contentLabel_ = chain<UILabel>().textColor(Color::subText()).font(UIFontExt::roboto(14))
                        .txtAlignment(NSTextAlignment::center).numOfLines(0).asChildOf(*container_);
    button_ = colorBackgroundButton(RS::btn_Update(), {.action = bindWeak(this, &VersionUpdateAlert::updateAction)})
                  .asChildOf(*container_);
    imageView_ = chain<UIImageView>(RI::icon_update()).asChildOf(*this); // above the card where they overlap
    imageView_->setUserInteractionEnabled(true);                         // the close button sits on it
    closeButton_ = chain<UIButton>().normalImage(whiteCloseIcon()).sizeToFit(true)
                       .action(bindWeak(this, &VersionUpdateAlert::closeAction)).asChildOf(*imageView_);

    // The card starts 16 above the picture's lower edge, so the two overlap by that much. Its
    // bottom is tied to the popup, which closes the vertical chain.
    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().bottom().equalToSuperview();
        make.top().equalTo(imageView_->snp().bottom()).offset(-16);
    });
    titleLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        // Measured from the card's top, of which 16 lies behind the picture, so the title starts
        // 24 below the picture.
        make.top().equalToSuperview().offset(40);
        make.centerX().equalToSuperview();
        // A minimum, not a fixed inset: a short title stays centred at its natural width, and a
        // long one wraps once it reaches 24 from the edges.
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
        // This gap and the bottom inset below let the card grow with the update text: a longer
        // text pushes the button down and makes the popup taller.
        make.top().equalTo(contentLabel_->snp().bottom()).offset(60);
        make.bottom().equalToSuperview().offset(-24);
    });
    imageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().left().right().equalToSuperview();
        make.width().equalTo(popupWidth());
        // The ratio is width over height, hence the division: a width of 342 gives a height of
        // about 179.
        make.height().equalTo(popupWidth() / imagescale);
    });
    closeButton_->snp().makeConstraints([&](ConstraintMaker& make) { make.top().right().equalToSuperview().inset(8); });
}

void VersionUpdateAlert::updateViews()
{
    contentLabel_->setText(model_ ? model_->info : "");
    closeButton_->setHidden(force_);
    // The close button and the background tap follow the same flag and must stay in step, since
    // either one alone would let a forced update be dismissed.
    backgoundTapDismissEnable = !force_;
}

void VersionUpdateAlert::updateAction()
{
    if (model_) {
        Common::open(model_->url);
    }
}

void VersionUpdateAlert::closeAction()
{
    dismiss();
}

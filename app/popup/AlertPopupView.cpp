/*
 * Builds a notice of fixed size from a picture and two texts. Its width comes from
 * widthAdaptePercent(), which the base's initialize() applies, and setupViews() then sets the
 * height and arranges the subviews. The picture and the card are siblings inside the popup, while
 * both texts live in the card, so their offsets count from the card's top edge and not from the
 * popup's.
 */
#include "app/popup/AlertPopupView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/CommonAttributedText.hpp"
#include "app/extensions/ScreenConstants.hpp"
#include "app/extensions/UIFontExt.hpp"
#include "app/tools/Color.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

NSAttributedString AlertPopupView::contentAttr(const std::string& text)
{
    return Common::attr(text, {.textColor = Color::orangeText(), .font = UIFontExt::semibold(18)});
}

NSAttributedString AlertPopupView::tipsAttr(const std::string& text)
{
    return Common::attr(text, {.textColor = Color::subText(), .font = UIFontExt::system(14)});
}

AlertPopupView::AlertPopupView(const AlertPopupConfig& config) : AlertPopupView(config.image, config.content, config.tips)
{
}

AlertPopupView::AlertPopupView(std::shared_ptr<UIImage> image, NSAttributedString content, NSAttributedString tips)
    : image_(std::move(image)), content_(std::move(content)), tips_(std::move(tips))
{
}

CGFloat AlertPopupView::widthAdaptePercent() const
{
    // The base multiplies this by the screen width, which cancels out: on a screen 390 wide, 260 /
    // 390 * 390 gives 260 again.
    return 260 / screenWidth();
}

void AlertPopupView::initialize()
{
    BasePopupView::initialize();
    setupViews();
}

void AlertPopupView::setupViews()
{
    container_ = chain<UIView>().bgColor(Color::background()).asChildOf(*this);
    container_->layer()->cornerRadius = 30; // no clipping: the picture lies over the edge
    // Added after the card, so it is drawn over it where the two overlap.
    imageView_ = chain<UIImageView>(image_).asChildOf(*this);
    contentL_ = chain<UILabel>().numOfLines(0).txtAlignment(NSTextAlignment::center).sizeToFit(true)
                    .attributeText(content_.value_or(NSAttributedString())).asChildOf(*container_);
    tipL_ = chain<UILabel>().numOfLines(0).txtAlignment(NSTextAlignment::center).sizeToFit(true)
                .attributeText(tips_.value_or(NSAttributedString())).asChildOf(*container_);
    tipL_->setClipsToBounds(true);
    // The content keeps its fitted height; the tips give way when the 85 points run out.
    contentL_->setContentHuggingPriority(UILayoutPriority::defaultHigh, UILayoutConstraintAxis::vertical);
    // One step above the usual resistance of defaultHigh, which the tips label keeps, so the tips
    // are the ones squeezed.
    contentL_->setContentCompressionResistancePriority(UILayoutPriority::defaultHigh + 1, UILayoutConstraintAxis::vertical);

    CGRect frame = this->frame();
    frame.size.height = 240;
    setFrame(frame);
    // The popup is 240 high: the card's 200 and the 40 of picture above it. The presentation
    // controller places the popup by its frame, so the popup constrains only its subviews.
    container_->snp().makeConstraints([&](ConstraintMaker& make) {
        // This width and the left and right edges below agree only while widthAdaptePercent()
        // yields 260. Likewise 40 + 200 has to match the frame height of 240 set above; change
        // them together.
        make.width().equalTo(260);
        make.height().equalTo(200);
        make.left().right().bottom().equalToSuperview();
        make.top().equalToSuperview().offset(40);
    });
    imageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        // The picture covers 0 to 88 and the card starts at 40, so 48 points of it lie over the
        // card.
        make.size().equalTo(CGSize{88, 88});
        make.top().equalToSuperview();
        make.centerX().equalToSuperview();
    });
    contentL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().equalToSuperview().offset(15);
        make.right().equalToSuperview().offset(-15);
        // Leaves 22 points under the picture, whose lower edge is 48 points into the card.
        make.top().equalToSuperview().offset(70);
    });
    tipL_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.left().right().equalTo(contentL_);
        make.top().equalTo(contentL_->snp().bottom()).offset(10);
        // The texts share 200 - 70 - 10 - 35 = 85 points: a content 22 high leaves 63 for the
        // tips.
        make.bottom().equalToSuperview().offset(-35);
    });
    layoutIfNeeded();
}

/*
 * Lays out an image and a title side by side or one above the other and sets the view's frame to
 * the size they need. The constructor with arguments just stores them; initialize() then creates
 * the views, fills them and measures, in that order. position_ picks the axis: along it the parts
 * form a chain from edge to edge, across it both are centred and the view is as large as the
 * larger part.
 */
#include "app/base/ImageTextView.hpp"

#include "app/extensions/Chain.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

ImageTextView::ImageTextView(std::shared_ptr<UIImage> image, std::string text, CommonViewPosition position,
                             CGSize imageSize, UIColor textColor, UIFont font, CGFloat spacing, int numOfLines,
                             CGFloat limitWith)
    : UIView(CGRect{}),
      builds_(true),
      image_(std::move(image)),
      text_(std::move(text)),
      position_(position),
      imageSize_(imageSize),
      textColor_(textColor),
      font_(std::move(font)),
      spacing_(spacing),
      numOfLines_(numOfLines),
      limitWith_(limitWith)
{
}

void ImageTextView::initialize()
{
    UIView::initialize();
    // A view made from a frame alone leaves imageView_ and textL_ null, and is not measured.
    if (!builds_) {
        return;
    }
    setupViews();
    updateViews();
    // Measured after updateViews(), because the title's text decides its share of the size.
    setFrame({{0, 0}, systemLayoutSizeFitting(layoutFittingCompressedSize)});
}

void ImageTextView::setupViews()
{
    imageView_ = chain<UIImageView>().asChildOf(*this);
    imageView_->contentMode = UIViewContentMode::scaleAspectFit;
    textL_ = chain<UILabel>().textColor(textColor_).font(font_).numOfLines(numOfLines_).asChildOf(*this);
    if (limitWith_ > 0) {
        // Gives the label a width to wrap at, so that its height over several lines is known when
        // the view is measured.
        textL_->setPreferredMaxLayoutWidth(limitWith_);
    }

    const bool vertical = position_ == CommonViewPosition::top || position_ == CommonViewPosition::bottom;
    imageView_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(imageSize_);
        if (vertical) {
            // Centring alone would let the image stick out; the two inequalities keep the view at
            // least as wide as the image. With a 42 wide image and an 80 wide title the view is 80
            // wide and the image starts at 19.
            make.centerX().equalToSuperview();
            make.left().greaterThanOrEqualToSuperview();
            make.right().lessThanOrEqualToSuperview();
            if (position_ == CommonViewPosition::top) {
                make.top().equalToSuperview();
            } else {
                make.bottom().equalToSuperview();
            }
        } else {
            make.centerY().equalToSuperview();
            make.top().greaterThanOrEqualToSuperview();
            make.bottom().lessThanOrEqualToSuperview();
            if (position_ == CommonViewPosition::left) {
                make.left().equalToSuperview();
            } else {
                make.right().equalToSuperview();
            }
        }
    });
    textL_->snp().makeConstraints([&](ConstraintMaker& make) {
        if (limitWith_ > 0) {
            make.width().lessThanOrEqualTo(limitWith_);
        }
        // Joins the title to the image's inner side and to the view's opposite edge. With a 42
        // high image on top, spacing 8 and a title 34 high, the view comes to 84.
        switch (position_) {
        case CommonViewPosition::top:
            make.top().equalTo(imageView_->snp().bottom()).offset(spacing_);
            make.bottom().equalToSuperview();
            break;
        case CommonViewPosition::bottom:
            // Negative, because the title ends above the image.
            make.bottom().equalTo(imageView_->snp().top()).offset(-spacing_);
            make.top().equalToSuperview();
            break;
        case CommonViewPosition::left:
            make.left().equalTo(imageView_->snp().right()).offset(spacing_);
            make.right().equalToSuperview();
            break;
        case CommonViewPosition::right:
            make.right().equalTo(imageView_->snp().left()).offset(-spacing_);
            make.left().equalToSuperview();
            break;
        }
        if (vertical) {
            make.centerX().equalToSuperview();
            make.left().greaterThanOrEqualToSuperview();
            make.right().lessThanOrEqualToSuperview();
        } else {
            make.centerY().equalToSuperview();
            make.top().greaterThanOrEqualToSuperview();
            make.bottom().lessThanOrEqualToSuperview();
        }
    });
}

void ImageTextView::updateViews()
{
    imageView_->setImage(image_);
    textL_->setText(text_);
    textL_->sizeToFit();
}

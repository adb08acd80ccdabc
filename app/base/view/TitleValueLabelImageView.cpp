/*
 * Builds two stacked text labels, each with an optional picture to its right that can run an
 * action when tapped. The text constructor stores its arguments and sets builds_, and initialize()
 * then hands over to setupViews(). The labels are made first, because makeImageView() ties a
 * picture to its label's right edge and middle. The constraints on the labels come last and fix
 * the height of the view.
 */
#include "app/base/view/TitleValueLabelImageView.hpp"

#include "app/extensions/Chain.hpp"
#include "app/extensions/ViewActions.hpp"
#include "platform/ui/controls/UIImageView.hpp"
#include "platform/ui/layout/ConstraintMaker.hpp"

TitleValueLabelImageView::TitleValueLabelImageView(std::string topText, std::string bottomText,
                                                   TitleValueLabelImageViewOptions options)
    : UIView(CGRect{}), builds_(true), topText_(std::move(topText)), bottomText_(std::move(bottomText)),
      options_(std::move(options))
{
}

void TitleValueLabelImageView::initialize()
{
    UIView::initialize();
    // builds_ is true only after the text constructor; the frame constructor leaves it false, so
    // such a view has no labels and its accessors return null pointers.
    if (builds_) {
        setupViews();
    }
}

void TitleValueLabelImageView::setupViews()
{
    const auto& o = options_;
    topLabel_ = chain<UILabel>()
                    .text(topText_)
                    .font(o.topFont)
                    .textColor(o.topTextColor)
                    .txtAlignment(NSTextAlignment::left)
                    .sizeToFit(true)
                    .asChildOf(*this);
    bottomLabel_ = chain<UILabel>()
                       .text(bottomText_)
                       .font(o.bottomFont)
                       .textColor(o.bottomTextColor)
                       .txtAlignment(NSTextAlignment::left)
                       .sizeToFit(true)
                       .asChildOf(*this);

    topImageView_ = makeImageView(o.topImage, o.topImageSize, topLabel_, o.topLabelImageSpacing);
    // The null test comes first because makeImageView() may have skipped the picture; an action
    // without a picture is then ignored.
    if (topImageView_ && o.topImageTapAction) {
        addViewAction(*topImageView_, [action = o.topImageTapAction](UIView&) { action(); });
    }
    bottomImageView_ = makeImageView(o.bottomImage, o.bottomImageSize, bottomLabel_, o.bottomLabelImageSpacing);
    if (bottomImageView_ && o.bottomImageTapAction) {
        addAction(*bottomImageView_, [action = o.bottomImageTapAction](UIImageView&) { action(); });
    }

    topLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalToSuperview();
        if (o.center) {
            make.centerX().equalToSuperview();
        } else {
            make.left().equalToSuperview().offset(o.sideMargin);
        }
        // No right edge is set, so the width comes from the text. The height is pinned to the
        // font, so an empty text still takes its line.
        make.height().equalTo(o.topFont.lineHeight());
    });
    bottomLabel_->snp().makeConstraints([&](ConstraintMaker& make) {
        make.top().equalTo(topLabel_->snp().bottom()).offset(o.spacing);
        if (o.center) {
            make.centerX().equalToSuperview();
        } else {
            make.left().equalToSuperview().offset(o.sideMargin);
        }
        make.height().equalTo(o.bottomFont.lineHeight());
        // Closes the chain from the top edge to the bottom edge, which gives the view its height:
        // line heights of 17 and 15 with a spacing of 4 make 36.
        make.bottom().equalToSuperview();
    });
}

// The image after a label's text, or none when there is no image or its size is 0 x 0.
std::shared_ptr<UIImageView> TitleValueLabelImageView::makeImageView(const std::shared_ptr<UIImage>& image,
                                                                     CGSize size,
                                                                     const std::shared_ptr<UILabel>& label,
                                                                     CGFloat spacing)
{
    if (!image || (size.width == 0 && size.height == 0)) {
        return nullptr;
    }
    std::shared_ptr<UIImageView> imageView = chain<UIImageView>().asChildOf(*this);
    imageView->setImage(image);
    imageView->snp().makeConstraints([&](ConstraintMaker& make) {
        make.size().equalTo(size);
        make.left().equalTo(label->snp().right()).offset(spacing);
        // Sharing the label's middle keeps the picture out of the height sum: one 24 high beside a
        // 17 high label reaches 3.5 past it above and below.
        make.centerY().equalTo(label->snp().centerY());
    });
    return imageView;
}

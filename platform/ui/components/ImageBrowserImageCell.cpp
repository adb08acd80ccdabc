/*
 * Puts one aspect-fit image view into the cell's content view and stretches it over that view
 * again at each layout pass.
 */
#include "platform/ui/components/ImageBrowserImageCell.hpp"

#include "platform/ui/controls/UIImageView.hpp"

void ImageBrowserImageCell::initialize()
{
    UICollectionViewCell::initialize();
    imageView_ = make<UIImageView>();
    imageView_->contentMode = UIViewContentMode::scaleAspectFit;
    contentView()->addSubview(imageView_);
}

void ImageBrowserImageCell::layoutSubviews()
{
    UICollectionViewCell::layoutSubviews();
    imageView_->setFrame(contentView()->bounds());
}

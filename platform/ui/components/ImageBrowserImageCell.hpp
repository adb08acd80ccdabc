#pragma once
// A page of the image browser (ImageBrowserController.hpp): one picture, fitted into the page.
#include "platform/ui/lists/UICollectionViewCell.hpp"

#include <memory>

class UIImageView;

class ImageBrowserImageCell : public UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;

    const std::shared_ptr<UIImageView>& imageView() const { return imageView_; }

    void layoutSubviews() override;

protected:
    void initialize() override;

private:
    std::shared_ptr<UIImageView> imageView_;
};
